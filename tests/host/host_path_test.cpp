#include "host/host_path.h"

#include <gtest/gtest.h>

namespace {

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

// File names on this host are bytes: a DOS name lands on disk as the archive stores it, so the
// board's programs find their files under the names they look for.
TEST(HostPath, DosNamesBecomeHostNamesByteForByte) {
  for (const std::string& dos : {std::string("KELVANE.EXE"), std::string("\x94\x80\x89\x8B.EXE"), std::string()}) {
    EXPECT_EQ(host::HostNameOfDosName(dos), dos);
  }
}

}  // namespace
