/*
 * Tests the host's file functions on real files in a temporary directory. The fixture makes that
 * directory the current one, so relative names in the tests are resolved there. Files are mostly
 * made under one spelling through the test helpers and then addressed in another case through the
 * host functions, after which the tree on disk is compared. Where Windows and POSIX differ in
 * names, links or permissions, a test changes its expectation or is skipped.
 */
#include "host/file_system.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>

#include "host/host_path.h"
#include "testing/test_support.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

class FileSystemTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, which would otherwise work on files in
  // some other directory.
  void SetUp() override { ASSERT_TRUE(host::ChangeDirectory(dir_.path())); }
  ScopedTempDir dir_;
};

TEST_F(FileSystemTest, ResolvePathMatchesEachComponentIgnoringCase) {
  MakeDirs(dir_.Sub("Alpha"));
  WriteFile(dir_.Sub("Alpha/Beta.txt"), "b");
  WriteFile(dir_.Sub("Data"), "1");
#ifdef _WIN32  // one entry of a name in any case: "DATA" is "Data" there
  const std::string twin = "Data";
#else
  WriteFile(dir_.Sub("DATA"), "2");
  // "data" fits both "Data" and "DATA" but equals neither; the one lower in byte order is taken.
  const std::string twin = "DATA";
#endif
  WriteFile(dir_.Sub("data.Bak"), "3");
  // Each component is looked up in the directory found so far. Once one is missing, the rest stays
  // as written: "missing/ALPHA" is not turned into "missing/Alpha", although Alpha exists at the
  // top. "alpha/beta.txt/x" still gets its first two parts corrected. An exact name wins, so
  // "Data" stays "Data". A trailing delimiter, a leading "./" and the empty path are kept.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"alpha/beta.txt", "Alpha/Beta.txt"}, {"ALPHA/BETA.TXT", "Alpha/Beta.txt"},
      {"Alpha/Beta.txt", "Alpha/Beta.txt"}, {"alpha/new.txt", "Alpha/new.txt"},
      {"alpha/", "Alpha/"}, {"./alpha/BETA.txt", "./Alpha/Beta.txt"},
      {"missing/beta.txt", "missing/beta.txt"}, {"missing/ALPHA", "missing/ALPHA"},
      {"new/alpha/DATA", "new/alpha/DATA"}, {"alpha/beta.txt/x", "Alpha/Beta.txt/x"},
      {"Data", "Data"}, {"data", twin}, {"dAtA", twin}, {"DATA.BAK", "data.Bak"}, {"", ""},
      {dir_.Sub("ALPHA/beta.TXT"), dir_.Sub("Alpha/Beta.txt")}, {"/", "/"},
  };
  // The cases are written with "/", this host's delimiter.
  const auto on_host = [](std::string path) {
    std::replace(path.begin(), path.end(), '/', host::kDelimiter);
    return path;
  };
  for (const Case& c : cases) EXPECT_EQ(host::ResolvePath(on_host(c.in)), on_host(c.out)) << '"' << c.in << '"';
}

TEST(WildcardMatch, StarAndQuestionMarkIgnoringAsciiCase) {
  // The dot in "*.*" is an ordinary character, so "file" doesn't match, unlike in DOS. "?" takes
  // exactly one character and "*" may take none. A star must be able to take more after a first
  // try fails: for "*a" and "bba" it takes "bb". Brackets stand for themselves, and only ASCII
  // letters are folded, so two different bytes above 0x7F don't match.
  struct Case {
    std::string pattern, name;
    bool match;
  } cases[] = {
      {"*.*", "file.txt", true}, {"*.*", "file", false}, {"*", "", true}, {"*", "x.y", true},
      {"?", "a", true}, {"?", "", false}, {"??", "abc", false}, {"K*.ZIP", "kbase.zip", true},
      {"*.ctl", "KELVANE.CTL", true}, {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbY", false},
      {"*a", "bba", true}, {"*a", "bab", false}, {"", "", true}, {"", "a", false},
      {"*.?", "a.b", true}, {"*.?", "a.bc", false}, {"*1", "x.ms1", true}, {"\xA0", "\x80", false},
      {"[ab]", "a", false}, {"*.*", ".profile", true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::WildcardMatch(c.pattern, c.name), c.match) << c.pattern << " ~ " << c.name;
}

TEST_F(FileSystemTest, ListMatchingInByteOrderWithAttributes) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows and wine makes none";
#else
  // The names are chosen for byte order: "." comes before capitals, capitals before small letters,
  // and "~" last. A sort that ignores case would put "a.txt" beside "A.TXT".
  for (const char* name : {"b", "B", "a.txt", "A.TXT", ".h", "~x"}) WriteFile(dir_.Sub(name), "12345");
  MakeDirs(dir_.Sub("D"));
  symlink("a.txt", dir_.Sub("link").c_str());
  // Appears in none of the lists expected below: a link without a target is left out.
  symlink("nowhere", dir_.Sub("dangling").c_str());
  auto names = [](const std::vector<host::DirEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
  };
  const auto all = host::ListMatching("*", host::ListDirectories::kInclude);
  EXPECT_EQ(names(all), (std::vector<std::string>{".h", "A.TXT", "B", "D", "a.txt", "b", "link", "~x"}));
  EXPECT_EQ(names(host::ListMatching("*", host::ListDirectories::kExclude)),
            (std::vector<std::string>{".h", "A.TXT", "B", "a.txt", "b", "link", "~x"}));
  EXPECT_EQ(names(host::ListMatching("a.*", host::ListDirectories::kExclude)),
            (std::vector<std::string>{"A.TXT", "a.txt"}));
  // The directory part of the pattern is not repeated in the names, and "B" finds "b" as well.
  EXPECT_EQ(names(host::ListMatching(dir_.path() + testing_support::OnHost("/B"), host::ListDirectories::kExclude)),
            (std::vector<std::string>{"B", "b"}));
  EXPECT_TRUE(host::ListMatching("missing/*", host::ListDirectories::kInclude).empty());
  EXPECT_TRUE(host::ListMatching("d/", host::ListDirectories::kInclude).empty());
  // Guards the fixed positions below, which follow the sorted list: 0 is ".h", 1 "A.TXT", 3 "D", 4
  // "a.txt" and 6 "link".
  ASSERT_EQ(all.size(), 8u);
  // A leading dot makes a file hidden.
  EXPECT_TRUE(all[0].is_hidden);
  EXPECT_FALSE(all[1].is_hidden);
  EXPECT_TRUE(all[3].is_directory);
  EXPECT_FALSE(all[6].is_directory);
  // The size is that of the five bytes written, "12345".
  EXPECT_EQ(all[4].size, 5u);
#endif
}

TEST_F(FileSystemTest, ListMatchingFileNamesNamesWhatListMatchingListsWithoutDirectories) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links need a privilege on Windows and wine makes none";
#else
  for (const char* name : {"b", "a.txt", "A.TXT", ".h"}) WriteFile(dir_.Sub(name), "1");
  MakeDirs(dir_.Sub("D.DIR"));
  symlink("a.txt", dir_.Sub("link.txt").c_str());
  // A link to a directory counts as a directory, so the list of file names leaves it out, while
  // the link to a file stays in.
  symlink("D.DIR", dir_.Sub("dirlink.x").c_str());
  symlink("nowhere", dir_.Sub("dangling.x").c_str());
  for (const std::string& spec : std::vector<std::string>{"*", "*.*", "a.*", dir_.path() + testing_support::OnHost("/B"), "missing/*"}) {
    std::vector<std::string> listed;
    for (const auto& entry : host::ListMatching(spec, host::ListDirectories::kExclude)) listed.push_back(entry.name);
    EXPECT_EQ(host::ListMatchingFileNames(spec), listed) << spec;
  }
  // The loop only shows that the two functions agree; this fixed list also shows that what they
  // agree on is right.
  EXPECT_EQ(host::ListMatchingFileNames("*"), (std::vector<std::string>{".h", "A.TXT", "a.txt", "b", "link.txt"}));
#endif
}

TEST_F(FileSystemTest, ListMatchingMarksReadOnlyFiles) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps a read-only attribute, not POSIX permission bits";
#else
  // The permission bits don't stop root from writing, so the read-only mark could not be relied on
  // there.
  if (geteuid() == 0) GTEST_SKIP() << "root may write to every file";
  WriteFile(dir_.Sub("ro"), "r");
  WriteFile(dir_.Sub("rw"), "w");
  chmod(dir_.Sub("ro").c_str(), 0444);
  // Matches just the two files, in byte order: "ro" first, then "rw".
  const auto entries = host::ListMatching("r?", host::ListDirectories::kExclude);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_TRUE(entries[0].is_read_only);
  EXPECT_FALSE(entries[1].is_read_only);
#endif
}

TEST_F(FileSystemTest, FreeSpaceFromTheProviderOrTheHost) {
  // The provider replaces the host's answer for whatever path is asked.
  host::SetFreeSpaceProvider([](std::string_view) { return std::optional<std::uint64_t>(3199551); });
  EXPECT_EQ(host::FreeSpace("."), 3199551u);
  // An empty provider brings back the host's own answer. The setting is global, so leaving it in
  // place would also reach later tests in this process.
  host::SetFreeSpaceProvider({});
  EXPECT_GT(host::FreeSpace(dir_.path()).value_or(0), 0u);
  // A path that isn't there gives no value rather than 0, which would read as a full disk.
  EXPECT_FALSE(host::FreeSpace("missing/dir"));
}

TEST_F(FileSystemTest, DirectoriesAreFoundIgnoringCase) {
  MakeDirs(dir_.Sub("SUB"));
  EXPECT_FALSE(host::MakeDirectory("sub"));  // exists as SUB: no second directory
  // Only the last component is made; the missing parent "a" is not.
  EXPECT_FALSE(host::MakeDirectory("a/b"));
  // The parent is found as SUB, while the new name keeps the case it was given.
  EXPECT_TRUE(host::MakeDirectory("sub/Inner"));
  EXPECT_TRUE(host::IsEnterableDirectory("SUB/INNER"));
  EXPECT_FALSE(host::IsEnterableDirectory("missing"));
  EXPECT_TRUE(host::Exists("sub/inner"));
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"SUB/", "SUB/Inner/"}));
  EXPECT_TRUE(host::ChangeDirectory("sub/inner"));
  // Reports the spelling on disk, not the one passed to ChangeDirectory.
  EXPECT_EQ(host::CurrentDirectory(), dir_.Sub("SUB/Inner"));
  // Leaves Inner before removing it, since Windows won't remove a process's current directory.
  EXPECT_TRUE(host::ChangeDirectory(".."));
  EXPECT_TRUE(host::RemoveDirectory("INNER"));
  EXPECT_FALSE(host::Exists("inner"));
}

TEST_F(FileSystemTest, FileOperationsUseTheExistingName) {
  WriteFile(dir_.Sub("KELVANE.CTL"), "old");
  WriteFile(dir_.Sub("new.tmp"), "new");
  WriteFile(dir_.Sub("KBASE.ZIP"), "zip");
  EXPECT_EQ(host::ReadFile("kelvane.ctl").value_or(""), "old");
  EXPECT_FALSE(host::ReadFile("missing"));
  // Replaces the existing file and keeps its name, KELVANE.CTL; on a file system that tells case
  // apart, a plain rename would leave a second file beside it.
  EXPECT_TRUE(host::RenameFile("NEW.TMP", "kelvane.ctl"));
  EXPECT_TRUE(host::DeleteFile("kbase.zip"));
  // The file is already gone, so deleting it again reports failure.
  EXPECT_FALSE(host::DeleteFile("kbase.zip"));
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"KELVANE.CTL"}));
  EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")).value_or(""), "new");
}

TEST_F(FileSystemTest, CopyFileWritesACompleteTargetOrNothing) {
  // Long enough that a copy cut short would show when the contents are compared.
  WriteFile(dir_.Sub("SRC.TXT"), std::string(200000, 's'));
  WriteFile(dir_.Sub("TARGET"), "keep");
  MakeDirs(dir_.Sub("DIR"));
  chmod(dir_.Sub("SRC.TXT").c_str(), 0640);
  // The cases share one directory and run in order. The first finds TARGET under another case and
  // must leave it alone, the third may overwrite it. A missing source, a directory as source or
  // target, and a missing target directory all fail.
  struct Case {
    std::string source, target;
    bool fail_if_exists, ok;
  } cases[] = {
      {"src.txt", "target", true, false}, {"src.txt", "copy", true, true},
      {"src.txt", "Target", false, true}, {"missing", "other", false, false},
      {"dir", "fromdir", false, false}, {"src.txt", "nodir/x", false, false},
      {"src.txt", "dir", false, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(host::CopyFile(c.source, c.target, c.fail_if_exists), c.ok) << c.source << " -> " << c.target;
  // The whole tree is compared, so a failed copy may leave neither an empty "other" or "fromdir"
  // nor a temporary file.
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"DIR/", "SRC.TXT", "TARGET", "copy"}));
  EXPECT_EQ(ReadFile(dir_.Sub("TARGET")).value_or(""), std::string(200000, 's'));
#ifndef _WIN32  // Windows keeps a read-only attribute, not permission bits
  struct stat st;
  ASSERT_EQ(stat(dir_.Sub("copy").c_str(), &st), 0);
  // The mask drops the file type bits; what remains must be the source's 0640, whatever the
  // default for new files is.
  EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
}

}  // namespace
