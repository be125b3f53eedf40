#include "host/host_path.h"

#include <gtest/gtest.h>

namespace {

#ifdef _WIN32
TEST(HostPath, RootsAndAbsolutePaths) {
  const struct Case {
    const char* path;
    std::size_t root_length;
    bool is_root;
  } cases[] = {
      {"C:\\", 3, true},          {"C:\\KELVANE", 3, false}, {"d:\\BBS", 3, false},
      {"\\", 1, true},           {"\\KELVANE", 1, false},   {"KELVANE", 0, false},
      {"C:KELVANE", 0, false},    {"", 0, false},             {"\\\\server\\share\\BBS", 15, false},
      {"/home/sysop", 1, false},  {"C:/BBS", 3, false},  // "/" reads as "\\"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(host::RootLength(c.path), c.root_length);
    EXPECT_EQ(host::IsAbsolute(c.path), c.root_length > 0);
    EXPECT_EQ(host::IsRoot(c.path), c.is_root);
  }
}

TEST(HostPath, DirectoryOfKeepsTheRoot) {
  EXPECT_EQ(host::DirectoryOf("C:\\KELVANE"), "C:\\");
  EXPECT_EQ(host::DirectoryOf("C:\\BBS\\KELVANE"), "C:\\BBS");
  EXPECT_EQ(host::DirectoryOf("KELVANE"), ".");
  EXPECT_EQ(host::DirectoryOf("MENUS\\ENGLISH"), "MENUS");
  EXPECT_EQ(host::DirectoryOf("C:\\BBS/KELVANE"), "C:\\BBS");
}

TEST(HostPath, AbsoluteAndNormalized) {
  EXPECT_EQ(host::Absolute("BBS", "C:\\SYSOP"), "C:\\SYSOP\\BBS");
  EXPECT_EQ(host::Absolute("D:\\BBS", "C:\\SYSOP"), "D:\\BBS");
  EXPECT_EQ(host::Absolute("D:/BBS/KELVANE", "C:\\SYSOP"), "D:\\BBS\\KELVANE");
  EXPECT_EQ(host::Absolute("BBS/NEW", "C:\\SYSOP"), "C:\\SYSOP\\BBS\\NEW");
  // A path from the current drive's root keeps naming that drive when another one is current.
  EXPECT_EQ(host::Absolute("\\BBS", "Z:\\work"), "Z:\\BBS");
  EXPECT_EQ(host::Absolute("/srv/dist", "Z:\\work"), "Z:\\srv\\dist");
  EXPECT_EQ(host::Absolute("\\\\server\\share\\BBS", "Z:\\work"), "\\\\server\\share\\BBS");
  EXPECT_EQ(host::Absolute("", "C:\\SYSOP"), "C:\\SYSOP");
  EXPECT_EQ(host::Normalized("C:\\SYSOP\\..\\x\\.\\BBS\\"), "C:\\x\\BBS");
  EXPECT_EQ(host::Normalized("C:\\..\\.."), "C:\\");
  EXPECT_EQ(host::DefaultDestination(), "C:\\KELVANE");
  EXPECT_EQ(host::Join("C:", "KELVANE"), "C:KELVANE");
  EXPECT_EQ(host::Join("C:\\", "KELVANE"), "C:\\KELVANE");
}

TEST(HostPath, SplitLastKeepsARootsDelimiter) {
  const struct Case {
    const char* path;
    const char* directory;
    const char* name;
  } cases[] = {
      {"C:\\KELVANE", "C:\\", "KELVANE"},       {"C:\\KELVANE\\MENUS", "C:\\KELVANE", "MENUS"},
      {"C:\\", "C:\\", ""},
      {"\\\\srv\\share\\BBS", "\\\\srv\\share\\", "BBS"}, {"\\\\srv\\share", "\\\\srv\\share", ""},
      {"\\BBS", "\\", "BBS"},                    {"KELVANE", "", "KELVANE"},
      {"MENUS\\ENGLISH", "MENUS", "ENGLISH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const auto [directory, name] = host::SplitLast(c.path);
    EXPECT_EQ(directory, c.directory);
    EXPECT_EQ(name, c.name);
    // Joined again, the parts name the same path.
    if (*c.name != '\0') EXPECT_EQ(host::Join(directory, name), c.path);
  }
}

// As cmd reads them: a drive-relative path in that drive's current directory, "\\?\" taken off.
TEST(HostPath, WindowsFormsOfAPathAreMadeAbsolute) {
  const struct Case {
    const char* typed;
    const char* current;
    const char* absolute;
  } cases[] = {
      {"C:REL1", "C:\\users\\root", "C:\\users\\root\\REL1"},
      {"c:REL1", "C:\\users\\root", "C:\\users\\root\\REL1"},
      {"C:", "C:\\users\\root", "C:\\users\\root"},
      {"C:KELVANE", "C:\\", "C:\\KELVANE"},
      // No directory was made current on Q:, so Windows takes its root.
      {"Q:", "C:\\users\\root", "Q:\\"},
      {"Q:BBS\\NEW", "C:\\users\\root", "Q:\\BBS\\NEW"},
      {"\\\\?\\C:\\BBS", "Z:\\work", "C:\\BBS"},
      {"\\\\?\\UNC\\srv\\share\\BBS", "Z:\\work", "\\\\srv\\share\\BBS"},
      {"C:\\TRAIL.", "Z:\\work", "C:\\TRAIL."},  // kept for the check at Go
      {"\\\\.\\CON", "Z:\\work", "\\\\.\\CON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(host::Absolute(c.typed, c.current), c.absolute);
  }
}

TEST(HostPath, FoldersWindowsCannotHoldAreNamed) {
  const struct Case {
    const char* path;
    const char* named;  // the component the reason names; "" when the path can be a folder
  } cases[] = {
      {"C:\\KELVANE", ""},          {"C:\\", ""},                 {"\\\\srv\\share\\BBS", ""},
      {"C:\\A\\..\\B\\.", ""},     {"C:\\TRAIL.", "\"TRAIL.\""}, {"C:\\SP \\BBS", "\"SP \""},
      {"C:\\CON", "\"CON\""},       {"C:\\BBS\\com1.txt", "\"com1.txt\""}, {"C:\\A:B", "\"A:B\""},
      {"C:\\A?", "\"A?\""},         {"C:\\...", "\"...\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const std::string problem = host::FolderProblem(c.path);
    if (*c.named == '\0') EXPECT_EQ(problem, "");
    else EXPECT_NE(problem.find(c.named), std::string::npos) << problem;
  }
  EXPECT_NE(host::FolderProblem("\\\\.\\PhysicalDrive0"), "");
  EXPECT_NE(host::FolderProblem("\\\\?\\GLOBALROOT\\Device"), "");
}

// Names are UTF-8 inside the program on this host: a member's CP866 name becomes its UTF-8 spelling.
TEST(HostPath, DosNamesBecomeUtf8HostNames) {
  EXPECT_EQ(host::HostNameOfDosName("KELVANE.EXE"), "KELVANE.EXE");
  EXPECT_EQ(host::HostNameOfDosName("\x94\x80\x89\x8B.EXE"), "\u0424\u0410\u0419\u041B.EXE");
  EXPECT_EQ(host::HostNameOfDosName(""), "");
}

TEST(HostPath, NamesWindowsKeepsForDevicesAreNoOrdinaryFileNames) {
  const struct Case {
    const char* name;
    bool ordinary;
  } cases[] = {
      {"KELVANE.CTL", true}, {"CON", false},      {"con.txt", false},  {"Nul.Ctl.bak", false}, {"AUX", false},
      {"PRN.DOC", false},    {"COM1", false},     {"lpt9.txt", false}, {"COM0", false},        {"LPT10", true},
      {"CONSOLE.TXT", true}, {"CON .TXT", false}, {"A:B", false},      {"FILE.TXT:x", false},  {"NAME.", false},
      {"NAME ", false},      {"NAME. ", false},   {".HIDDEN", true},   {"COMMAND.COM", true},  {"Q?.TXT", false},
      {"A*.TXT", false},     {"<A>.TXT", false},  {"A|B", false},      {"\"A\".TXT", false},  {"TAB\tX", false},
      {"\x7F.TXT", true},    {"CONIN$", false},   {"conout$.x", false}, {"COM\u00B9.TXT", false}, {"LPT\u00B3", false},
      {"COM\u00B4", true},   {"\x84\x8E.TXT", true},  // code page 866's "ДО"
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(host::IsOrdinaryFileName(c.name), c.ordinary);
  }
}
#else
TEST(HostPath, RootsAndAbsolutePaths) {
  const struct Case {
    const char* path;
    std::size_t root_length;
    bool is_root;
  } cases[] = {
      {"/", 1, true}, {"/home/sysop", 1, false}, {"home", 0, false}, {"", 0, false}, {"./x", 0, false},
      {"C:\\KELVANE", 0, false},  // no drive letters on this host
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(host::RootLength(c.path), c.root_length);
    EXPECT_EQ(host::IsAbsolute(c.path), c.root_length > 0);
    EXPECT_EQ(host::IsRoot(c.path), c.is_root);
  }
}

TEST(HostPath, DirectoryOfKeepsTheRoot) {
  EXPECT_EQ(host::DirectoryOf("/KELVANE"), "/");
  EXPECT_EQ(host::DirectoryOf("/home/sysop/KELVANE"), "/home/sysop");
  EXPECT_EQ(host::DirectoryOf("KELVANE"), ".");
  EXPECT_EQ(host::DirectoryOf("MENUS/ENGLISH"), "MENUS");
}

TEST(HostPath, AbsoluteAndNormalized) {
  EXPECT_EQ(host::Absolute("BBS", "/home/sysop"), "/home/sysop/BBS");
  EXPECT_EQ(host::Absolute("/srv/BBS", "/home/sysop"), "/srv/BBS");
  EXPECT_EQ(host::Absolute("", "/home/sysop"), "/home/sysop");
  EXPECT_EQ(host::Normalized("/home/sysop/../x/./BBS/"), "/home/x/BBS");
  EXPECT_EQ(host::Normalized("/../.."), "/");
  EXPECT_EQ(host::Normalized("relative/BBS"), "/relative/BBS");
}

TEST(HostPath, SplitLastKeepsTheRoot) {
  EXPECT_EQ(host::SplitLast("/KELVANE"), std::make_pair(std::string("/"), std::string("KELVANE")));
  EXPECT_EQ(host::SplitLast("/"), std::make_pair(std::string("/"), std::string()));
  EXPECT_EQ(host::SplitLast("/home/KELVANE"), std::make_pair(std::string("/home"), std::string("KELVANE")));
  EXPECT_EQ(host::SplitLast("KELVANE"), std::make_pair(std::string(), std::string("KELVANE")));
}

// File names on this host are bytes: a DOS name lands on disk as the archive stores it, so the
// board's programs find their files under the names they look for.
TEST(HostPath, DosNamesBecomeHostNamesByteForByte) {
  for (const std::string& dos : {std::string("KELVANE.EXE"), std::string("\x94\x80\x89\x8B.EXE"), std::string()}) {
    EXPECT_EQ(host::HostNameOfDosName(dos), dos);
  }
}

TEST(HostPath, EveryNameIsAnOrdinaryFileNameHere) {
  for (const char* name : {"CON", "nul.txt", "A:B", "NAME.", "NAME ", "COM1", "Q?.TXT"}) EXPECT_TRUE(host::IsOrdinaryFileName(name)) << name;
  EXPECT_EQ(host::FolderProblem("/srv/TRAIL./CON"), "");
}
#endif

}  // namespace
