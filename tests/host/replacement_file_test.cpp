#include "host/replacement_file.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "host/file_system.h"
#include "host/host_path.h"
#include "testing/file_size_limit.h"
#include "testing/test_support.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

class ReplacementFileTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(host::ChangeDirectory(dir_.path())); }
  ScopedTempDir dir_;
};

TEST_F(ReplacementFileTest, CommitReplacesTheEntryFoundIgnoringCase) {
  WriteFile(dir_.Sub("KELVANE.CTL"), "old");
  chmod(dir_.Sub("KELVANE.CTL").c_str(), 0640);
  WriteFile(dir_.Sub("kelctl.$$$"), "a stale temporary file, longer than the new text");
  const std::string big(200000, 'n');
  {
    ReplacementFile file("kelvane.ctl", "kelctl.$$$");
    ASSERT_TRUE(file.IsOpen()) << file.Error();
    EXPECT_TRUE(file.Write("new\r\n"));
    EXPECT_TRUE(file.Write(big));
    EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")).value_or(""), "old");
    EXPECT_TRUE(file.Commit()) << file.Error();
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"KELVANE.CTL"}));
  EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")).value_or(""), "new\r\n" + big);
#ifndef _WIN32  // Windows keeps a read-only attribute, not permission bits
  struct stat st;
  ASSERT_EQ(stat(dir_.Sub("KELVANE.CTL").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
#endif
}

TEST_F(ReplacementFileTest, CommitCreatesAMissingTargetBesideItsDirectory) {
  MakeDirs(dir_.Sub("SUB"));
  ReplacementFile file(dir_.Sub("sub/kelvane.upd"), "install.tmp");
  EXPECT_EQ(file.TempPath(), dir_.Sub("SUB/install.tmp"));
  file.Write("x");
  EXPECT_TRUE(file.Commit()) << file.Error();
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"SUB/", "SUB/kelvane.upd"}));
}

TEST_F(ReplacementFileTest, UncommittedReplacementLeavesTheTarget) {
  WriteFile(dir_.Sub("kelvane.ctl"), "old");
  {
    ReplacementFile file("kelvane.ctl", "kelctl.$$$");
    file.Write("new");
  }
  {
    ReplacementFile file("kelvane.ctl", "kelctl.$$$");
    file.Write("new");
    file.Discard();
    EXPECT_FALSE(file.Commit());
  }
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"kelvane.ctl"}));
  EXPECT_EQ(ReadFile(dir_.Sub("kelvane.ctl")).value_or(""), "old");
}

TEST_F(ReplacementFileTest, FailuresLeaveTheTargetAndNoTemporaryFile) {
  WriteFile(dir_.Sub("plain"), "p");
  MakeDirs(dir_.Sub("kelvane.ctl"));
  WriteFile(dir_.Sub("kelvane.ctl/inside"), "i");
  {
    ReplacementFile file(host::Join("plain", "kelvane.ctl"), "kelctl.$$$");
    EXPECT_FALSE(file.IsOpen());
    EXPECT_FALSE(file.Write("x"));
    EXPECT_FALSE(file.Commit());
#ifdef _WIN32  // Windows says that the path is not found
    EXPECT_EQ(file.Error(), "cannot create kelctl.$$$: No such file or directory");
#else
    EXPECT_EQ(file.Error(), "cannot create kelctl.$$$: Not a directory");
#endif
  }
  {
    ReplacementFile file("kelvane.ctl", "kelctl.$$$");
    file.Write("x");
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(file.Error(), "cannot replace kelvane.ctl: Is a directory");
  }
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"kelvane.ctl/", "kelvane.ctl/inside", "plain"}));
}

TEST_F(ReplacementFileTest, WriteFailureLeavesTheTargetByteIdentical) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no limit of a process's file size (RLIMIT_FSIZE) to make its writes fail as on a full disk";
#else
  WriteFile(dir_.Sub("kelvane.ctl"), "old contents");
  testing_support::ScopedFileSizeLimit limit(1000);
  ASSERT_TRUE(limit.active());
  bool committed = true;
  std::string error;
  {
    ReplacementFile file("kelvane.ctl", "kelctl.$$$");
    file.Write(std::string(5000, 'x'));
    committed = file.Commit();
    error = file.Error();
  }
  limit.Restore();
  EXPECT_FALSE(committed);
  EXPECT_EQ(error, "cannot write kelctl.$$$: File too large");
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"kelvane.ctl"}));
  EXPECT_EQ(ReadFile(dir_.Sub("kelvane.ctl")).value_or(""), "old contents");
#endif
}

// Each way a file of the board is replaced by a new one leaves it with the old one's owner and
// group: the rewrite of a control file, the copy that takes a file's place across file systems,
// and a member moved over the installed file.
TEST_F(ReplacementFileTest, TheNewFileKeepsTheOwnerAndGroupOfTheOneItReplaces) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX owner and group";
#else
  if (geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  constexpr uid_t kOwner = 4321;
  constexpr gid_t kGroup = 4322;
  struct Case {
    const char* way;
    std::function<bool(const std::string& installed, const std::string& fresh)> replace;
  } cases[] = {
      {"rewrite",
       [](const std::string& installed, const std::string&) {
         ReplacementFile file(installed, "kelctl.$$$");
         return file.Write("new") && file.Commit();
       }},
      {"copy over it",
       [](const std::string& installed, const std::string& fresh) {
         return host::CopyOwnerAndPermissions(installed, fresh) && host::CopyFile(fresh, installed, false);
       }},
      {"move over it",
       [](const std::string& installed, const std::string& fresh) {
         return host::CopyOwnerAndPermissions(installed, fresh) && host::RenameFile(fresh, installed);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.way);
    const std::string installed = dir_.Sub("KELVANE.EXE");
    const std::string fresh = dir_.Sub("fresh");
    WriteFile(installed, "old");
    WriteFile(fresh, "new");
    ASSERT_EQ(chown(installed.c_str(), kOwner, kGroup), 0);
    ASSERT_EQ(chmod(installed.c_str(), 0640), 0);
    ASSERT_TRUE(c.replace(installed, fresh));
    EXPECT_EQ(ReadFile(installed), "new");
    struct stat st;
    ASSERT_EQ(stat(installed.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kOwner);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
  }
#endif
}

}  // namespace
