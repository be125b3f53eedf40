/*
 * Checks file helpers that find, copy and erase files by names whose case need not match, and a
 * directory test that leaves the current directory alone. The fixture fills a temporary directory
 * with a plain, a hidden and a read-only file and a subdirectory, and makes it current, so the
 * relative names in the tests resolve there.
 */
#include "support/file_utils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "host/file_system.h"
#include "testing/test_support.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

class FileUtilsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir_.Sub("KBASE.ZIP"), "zip");
    WriteFile(dir_.Sub(".hidden"), "h");
    WriteFile(dir_.Sub("readonly.txt"), "r");
    // Read-only must not hide a file: FileFound still has to report it.
    chmod(dir_.Sub("readonly.txt").c_str(), 0444);
    MakeDirs(dir_.Sub("SUBDIR"));
    WriteFile(dir_.Sub("SUBDIR/Inner.Txt"), "i");
    ASSERT_TRUE(host::ChangeDirectory(dir_.path()));
  }
  ScopedTempDir dir_;
};

// Hidden files and directories are not found, even by a pattern that fits them. The last name is
// 11 bytes long with a NUL after "kbase.zip"; it is found, so what follows the NUL is ignored.
TEST_F(FileUtilsTest, FileFoundCountsVisibleFilesOnly) {
  struct Case {
    std::string name;
    bool found;
  } cases[] = {
      {"KBASE.ZIP", true}, {"kbase.zip", true}, {"kb*.zip", true}, {"K?ASE.*", true}, {"*", true},
      {"readonly.txt", true}, {".hidden", false}, {".*", false}, {"SUBDIR", false}, {"sub*", false},
      {"subdir/INNER.TXT", true}, {"SubDir/*.txt", true}, {"subdir/", false}, {"missing", false},
      {"*.zzz", false}, {"nodir/kbase.zip", false}, {"", false}, {std::string("kbase.zip\0x", 11), true},
  };
  for (const Case& c : cases) EXPECT_EQ(FileFound(c.name), c.found) << '"' << c.name << '"';
  EXPECT_TRUE(FileFound(dir_.Sub("kbase.zip")));
}

// The cases share one directory and run in order: the second leaves "old" in KELVANE.MSG, which
// the third then replaces.
TEST_F(FileUtilsTest, CopyFileToReportsWhetherTheSourceWasFound) {
  WriteFile(dir_.Sub("KELVANE.MSG"), "old");
  struct Case {
    std::string source, target;
    bool fail_if_exists, result;
    std::string target_after;  // empty: target absent
  } cases[] = {
      {"kbase.zip", "copy.zip", true, true, "zip"},
      {"kbase.zip", "kelvane.msg", true, true, "old"},   // nothing copied, still true
      {"kbase.zip", "kelvane.msg", false, true, "zip"},  // replaces KELVANE.MSG itself
      {"missing", "new.msg", false, false, ""},
      {".hidden", "fromhidden", false, false, "h"},      // copied, but the source was not "found"
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CopyFileTo(c.source, c.target, c.fail_if_exists), c.result) << c.source << " -> " << c.target;
    std::optional<std::string> after = host::ReadFile(c.target);
    EXPECT_EQ(after.value_or(""), c.target_after) << c.target;
  }
  // An absent target and an empty one both compare as "" above; this listing shows that new.msg
  // was not made, and that no second kelvane.msg stands beside KELVANE.MSG.
  EXPECT_EQ(ListTree(dir_.path()),
            (std::vector<std::string>{".hidden", "KBASE.ZIP", "KELVANE.MSG", "SUBDIR/", "SUBDIR/Inner.Txt",
                                      "copy.zip", "fromhidden", "readonly.txt"}));
}

TEST_F(FileUtilsTest, EraseFileLooksUpTheName) {
  EXPECT_TRUE(EraseFile("kbase.zip"));
  EXPECT_FALSE(EraseFile("kbase.zip"));
  EXPECT_FALSE(EraseFile("subdir"));
  EXPECT_FALSE(ReadFile(dir_.Sub("KBASE.ZIP")));
}

TEST_F(FileUtilsTest, IsDirectoryNeverMovesTheCurrentDirectory) {
  struct Case {
    std::string path;
    bool result;
  } cases[] = {
      {"SUBDIR", true}, {"subdir", true}, {"SUBDIR/", true}, {"", false}, {"/", true},
      {"kbase.zip", false}, {"kbase.zip/", false}, {"missing", false}, {"missing/", false},
      {".", true}, {dir_.path(), true}, {dir_.path() + testing_support::OnHost("/"), true},
  };
  const std::string before = host::CurrentDirectory();
  for (const Case& c : cases) {
    EXPECT_EQ(IsDirectory(c.path), c.result) << '"' << c.path << '"';
    EXPECT_EQ(host::CurrentDirectory(), before) << c.path;
  }
}

TEST_F(FileUtilsTest, IsDirectoryIsFalseForADirectoryThatCannotBeEntered) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no search permission bit on directories";
#else
  // Permission bits do not keep root out, so the check below would fail for it.
  if (geteuid() == 0) GTEST_SKIP() << "root enters every directory";
  // 0600 takes away the search bit, which entering a directory needs, but leaves it readable.
  chmod(dir_.Sub("SUBDIR").c_str(), 0600);
  EXPECT_FALSE(IsDirectory("SUBDIR"));
  // Given back so that the fixture can clean up inside it; the check above is an EXPECT, so this
  // line is reached even if it fails.
  chmod(dir_.Sub("SUBDIR").c_str(), 0700);
#endif
}

}  // namespace
