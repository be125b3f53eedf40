
/*
 * Checks that host::DirectoryIndex, built once for a directory, gives the same answers as the host
 * functions that look at the disk. The fixture fills a directory with names that differ only in
 * case, hidden files and links, and the tests compare the two on it. Later tests place files
 * through the index, which must then know them, and write files past it, which it must not see
 * until it is told.
 */
#include <gtest/gtest.h>

#include "host/directory_index.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "support/file_utils.h"
#include "testing/test_support.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

class DirectoryIndexTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // "Data" and "DATA" make the choice among several matches visible: an exact name must win over
    // one in another case.
    for (const char* name : {"Data", "DATA", "data.Bak", ".hidden", "Plain.txt"}) WriteFile(dir_.Sub(name), name);
    MakeDirs(dir_.Sub("Sub"));
    MakeDirs(dir_.Sub("Twin"));
#ifndef _WIN32  // Windows holds one entry of a name in any case
    WriteFile(dir_.Sub("twin"), "a file beside a directory of the same name in another case");
#endif
#ifndef _WIN32  // symbolic links take a privilege on Windows, and wine's are half made
    // Links to a file, to nothing and to a directory, since existence, kind and visibility may
    // differ for each. The targets are relative to the link's own directory.
    host::MakeSymbolicLink("Data", dir_.Sub("Link"));
    host::MakeSymbolicLink("nowhere", dir_.Sub("Dangling"));
    host::MakeSymbolicLink("Sub", dir_.Sub("DirLink"));
#endif
  }

  ScopedTempDir dir_;
};

// Each lookup answers what the host functions answer after listing the directory again.
TEST_F(DirectoryIndexTest, AnswersLikeTheLookupsThatListTheDirectory) {
  // Besides plain names in several cases there are names no single entry can have: one with a
  // delimiter, the empty name, the dots, wildcards and one with a zero byte. The index has to
  // treat them as the host does and not match "d*" to "Data".
  const Strings names = {"data",  "Data",   "dAtA",     "DATA.BAK", "data.bak", "new.txt", "PLAIN.TXT", ".HIDDEN",
                         "sub",   "TWIN",   "twin",     "link",     "dangling", "DANGLING", "dirlink", "Sub/x",
                         "", ".", "..",     "d*",       "?ATA",     std::string("Data\0x", 6)};
  // With and without a trailing delimiter, which must not double up or vanish in resolved paths.
  for (const std::string& directory : {dir_.path(), dir_.path() + testing_support::OnHost("/")}) {
    const host::DirectoryIndex index(directory);
    const std::string resolved = host::ResolvePath(directory);
    for (const std::string& name : names) {
      SCOPED_TRACE(directory + " | " + name);
      const std::string path = host::Join(resolved, name);
      EXPECT_EQ(index.Resolve(name), host::ResolvePath(path));
      EXPECT_EQ(index.Exists(name), host::Exists(path));
      EXPECT_EQ(index.KindOf(name), host::KindOf(path));
      EXPECT_EQ(index.HasVisibleFile(name), FileFound(path));
    }
  }
}

TEST_F(DirectoryIndexTest, TheDirectoryIsLookedUpIgnoringCase) {
  WriteFile(dir_.Sub("Sub/Inner.Txt"), "");
  const host::DirectoryIndex index(dir_.Sub("SUB"));
  EXPECT_EQ(index.Resolve("INNER.TXT"), dir_.Sub("Sub/Inner.Txt"));
  // A name that isn't there keeps its spelling, below the directory's spelling on disk.
  EXPECT_EQ(index.Resolve("other"), dir_.Sub("Sub/other"));
}

TEST_F(DirectoryIndexTest, TheCurrentDirectoryGivesRelativePaths) {
  ASSERT_TRUE(host::ChangeDirectory(dir_.path()));
  // The empty directory means the current one, and results must equal those for the bare name,
  // without a directory put in front.
  const host::DirectoryIndex index("");
  for (const char* name : {"data", "PLAIN.TXT", "new.txt"}) {
    EXPECT_EQ(index.Resolve(name), host::ResolvePath(name)) << name;
    EXPECT_EQ(index.HasVisibleFile(name), FileFound(name)) << name;
  }
}

TEST_F(DirectoryIndexTest, FilesPlacedThroughTheIndexAreFoundIgnoringCase) {
  host::DirectoryIndex index(dir_.Sub("Sub"));
  WriteFile(dir_.Sub("one"), "1");
  WriteFile(dir_.Sub("two"), "2");
  WriteFile(dir_.Sub("three"), "3");
  EXPECT_TRUE(index.Rename(dir_.Sub("one"), dir_.Sub("Sub/New.Txt")));
  EXPECT_TRUE(index.Exists("NEW.TXT"));
  EXPECT_EQ(index.Resolve("new.txt"), dir_.Sub("Sub/New.Txt"));
  // The target matches New.Txt, which the index learnt from the first rename, so the file is
  // replaced under its old spelling. The copy does the same, which leaves one file holding "3".
  EXPECT_TRUE(index.Rename(dir_.Sub("two"), dir_.Sub("Sub/NEW.TXT")));
  EXPECT_TRUE(index.Copy(dir_.Sub("three"), dir_.Sub("Sub/new.txt")));
  EXPECT_EQ(ListTree(dir_.Sub("Sub")), Strings{"New.Txt"});
  EXPECT_EQ(ReadFile(dir_.Sub("Sub/New.Txt")), "3");

  WriteFile(dir_.Sub("Sub/Made.Dat"), "");
  // The file was written past the index, which answers from what it holds and does not list again;
  // AddFile tells it.
  EXPECT_FALSE(index.Exists("made.dat"));
  index.AddFile("Made.Dat");
  EXPECT_EQ(index.Resolve("MADE.DAT"), dir_.Sub("Sub/Made.Dat"));
}

TEST_F(DirectoryIndexTest, TargetsOutsideTheDirectoryAreLookedUpOnTheHost) {
  host::DirectoryIndex index(dir_.Sub("Sub"));
  WriteFile(dir_.Sub("Sub/one"), "1");
  WriteFile(dir_.Sub("Sub/two"), "2");
  // The target lies in the parent, which this index doesn't hold; "plain.txt" must still replace
  // Plain.txt.
  EXPECT_TRUE(index.Rename(dir_.Sub("Sub/one"), dir_.Sub("plain.txt")));
#ifdef _WIN32  // "twin" is the directory "Twin" there
  const std::string copy = dir_.Sub("copied");
#else
  const std::string copy = dir_.Sub("twin");
#endif
  EXPECT_TRUE(index.Copy(dir_.Sub("Sub/two"), copy));
  EXPECT_EQ(ReadFile(dir_.Sub("Plain.txt")), "1");
  EXPECT_EQ(ReadFile(copy), "2");
  EXPECT_FALSE(index.Rename(dir_.Sub("Sub/gone"), dir_.Sub("Sub/x")));
  // A failed rename must not leave its target behind in the index.
  EXPECT_FALSE(index.Exists("x"));
}

}  // namespace
