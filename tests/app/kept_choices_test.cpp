// An upgrade keeps what the sysop chose: the installation's languages, unless the command line
// names others, and the owner, group and permission bits of the files it replaces.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "demo/demo_distribution.h"
#include "app_test_support.h"
#include "testing/tree_snapshot.h"

namespace {

using app_testing::DemoSite;
using testing_support::ReadFile;

// Each test starts from a board of release 1.50 with Russian documents and messages, upgrades it
// to 1.61 by running the setup program, and compares the files on disk afterwards. SetUp makes the
// board, while Upgrade only puts together the arguments, so a test can change the board before it
// runs them. Expected contents are members of the demo distribution, looked up by archive and
// member name. The test of mode bits is skipped on Windows, and the one of ownership also without
// root.
class KeptChoicesTest : public testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no test goes on without the 1.50
  // board.
  void SetUp() override {
    site_.AddDistribution("dist150", "1.50");
    const auto installed = site_.Run(SETUP_BINARY, {"--unattended", "--from", "dist150", "--to", "board", "--doc-lang",
                                                    "ru", "--msg-lang", "ru", "--user-langs", "ru,en"});
    ASSERT_EQ(installed.exit_status, 0) << installed.err;
  }

  std::vector<std::string> Upgrade(const std::vector<std::string>& extra = {}) {
    std::vector<std::string> args = {"--unattended", "--upgrade", "--from", "dist", "--to", "board"};
    args.insert(args.end(), extra.begin(), extra.end());
    return args;
  }

  DemoSite site_;  // "dist" holds release 1.61
};

TEST_F(KeptChoicesTest, AnUpgradeKeepsTheRecordedLanguages) {
  const auto result = site_.Run(SETUP_BINARY, Upgrade());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  const auto release = DemoDistribution("1.61");
  // The message file has the same name in the board whatever its language, so only its content
  // tells that the Russian member was taken.
  EXPECT_EQ(ReadFile(site_.Sub("board/kelvane.msg")), DemoMember(release, "KBASE.ZIP", "kelvane.rus"));
  EXPECT_EQ(ReadFile(site_.Sub("board/DOC/KELVANE.DOC")), DemoMember(release, "KDOC.ZIP", "KELVANE.DO0"));
  // SetUp gave ru,en, but the record reads english,russian: it does not follow the order of the
  // command line.
  EXPECT_EQ(ReadFile(site_.Sub("board/setup.sel")), "doc=russian\nmsg=russian\nusers=english,russian\n");
}

TEST_F(KeptChoicesTest, LanguagesGivenOnTheCommandLineWinAndAreRecorded) {
  // One option replaces one choice: the messages turn German while the documents and user
  // languages stay as recorded.
  const auto result = site_.Run(SETUP_BINARY, Upgrade({"--msg-lang", "de"}));
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(ReadFile(site_.Sub("board/kelvane.msg")), DemoMember(DemoDistribution("1.61"), "KBASE.ZIP", "kelvane.ger"));
  EXPECT_EQ(ReadFile(site_.Sub("board/setup.sel")), "doc=russian\nmsg=german\nusers=english,russian\n");
}

TEST_F(KeptChoicesTest, WithoutARecordAnUpgradeNeedsBothLanguages) {
  std::filesystem::remove(site_.Sub("board/setup.sel"));
  // Taken after setup.sel is removed, so the comparisons below start from the board without its
  // record.
  const auto board = testing_support::Snapshot(site_.Sub("board"));
  for (const auto& given : std::vector<std::vector<std::string>>{{}, {"--doc-lang", "ru"}, {"--msg-lang", "ru"}}) {
    const auto refused = site_.Run(SETUP_BINARY, Upgrade(given));
    EXPECT_EQ(refused.exit_status, 2);
    EXPECT_TRUE(refused.err.starts_with("setup: " + site_.Sub("board") +
                                        " holds no record of the installation's languages; give --doc-lang and "
                                        "--msg-lang for its upgrade\n"))
        << refused.err;
    // A refusal must change nothing, which also gives the next pass of the loop the same board.
    EXPECT_EQ(testing_support::Snapshot(site_.Sub("board")), board);
  }
  const auto result = site_.Run(SETUP_BINARY, Upgrade({"--doc-lang", "ru", "--msg-lang", "ru"}));
  EXPECT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(ReadFile(site_.Sub("board/kelvane.msg")), DemoMember(DemoDistribution("1.61"), "KBASE.ZIP", "kelvane.rus"));
}

TEST_F(KeptChoicesTest, ReplacedFilesKeepTheirPermissionBits) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows keeps a read-only attribute, not POSIX permission bits";
#else
  const char* replaced[] = {"board/KELVANE.EXE", "board/kelvane.msg", "board/UTIL/KPACK.EXE", "board/KELVANE.CTL"};
  // The call replaces the whole mode. Under a umask of 022 a newly created file would get 0644, so
  // 0600 afterwards shows that the bits were carried over.
  for (const char* path : replaced) std::filesystem::permissions(site_.Sub(path), std::filesystem::perms::owner_read |
                                                                                     std::filesystem::perms::owner_write);
  const std::string before = *ReadFile(site_.Sub("board/KELVANE.EXE"));
  const auto result = site_.Run(SETUP_BINARY, Upgrade());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // Without a changed content the mode check would prove nothing, as an untouched file keeps its
  // bits anyway.
  EXPECT_NE(ReadFile(site_.Sub("board/KELVANE.EXE")), before);
  for (const char* path : replaced) {
    struct stat info {};
    ASSERT_EQ(stat(site_.Sub(path).c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
  }
#endif
}

// A board run by its own service user, upgraded by root: every file the upgrade replaces or
// rewrites (a member, the message file, a control file the script edits) stays the user's.
TEST_F(KeptChoicesTest, ReplacedAndRewrittenFilesKeepTheirOwnerAndGroup) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows files have no POSIX owner and group";
#else
  if (geteuid() != 0) GTEST_SKIP() << "giving files to another user needs root";
  // The two numbers differ, so that a mix-up of user and group shows. chown takes bare numbers and
  // needs no account behind them.
  constexpr uid_t kBoardUser = 4321;
  constexpr gid_t kBoardGroup = 4322;
  const char* replaced[] = {"board/KELVANE.EXE", "board/kelvane.msg", "board/UTIL/KPACK.EXE", "board/KELVANE.CTL",
                            "board/AREAS.CTL", "board/DOC/KELVANE.DOC"};
  for (const char* path : replaced) ASSERT_EQ(chown(site_.Sub(path).c_str(), kBoardUser, kBoardGroup), 0) << path;
  const std::string before = *ReadFile(site_.Sub("board/AREAS.CTL"));
  const auto result = site_.Run(SETUP_BINARY, Upgrade());
  ASSERT_EQ(result.exit_status, 0) << result.err;
  // Shows that the upgrade did rewrite this control file before its owner is checked.
  EXPECT_NE(ReadFile(site_.Sub("board/AREAS.CTL")), before);
  for (const char* path : replaced) {
    struct stat info {};
    ASSERT_EQ(stat(site_.Sub(path).c_str(), &info), 0) << path;
    EXPECT_EQ(info.st_uid, kBoardUser) << path;
    EXPECT_EQ(info.st_gid, kBoardGroup) << path;
  }
#endif
}

}  // namespace
