// setup --check NEW --previous OLD and setup --draft-update-script OLD NEW as a distributor runs
// them: their output and exit status, and Ctrl-C, which removes their scratch boards.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app_test_support.h"
#include "demo/demo_distribution.h"
#include "testing/many_utilities.h"
#include "testing/zip_fixture.h"

namespace {

using app_testing::DemoSite;
using testing_support::ManyUtilities;
using testing::EndsWith;
using testing::HasSubstr;
using testing::StartsWith;

#ifndef _WIN32
// Drives the setup program as a child process against a demo site whose dist directory holds
// release 1.61, next to older releases that each test adds. The output tests go through site.Run,
// which waits for the end, and compare text, exit status and trees. The interruption test forks
// the child itself, because it has to signal it while it is still at work. There
// HasScratchDirectory polls a private temporary directory, and RunAndInterrupt sends SIGINT once a
// setup-check- directory shows up, so that there is something to remove.
bool HasScratchDirectory(const std::string& temp) {
  for (const auto& entry : std::filesystem::directory_iterator(temp))
    if (entry.path().filename().string().starts_with("setup-check-")) return true;
  return false;
}

// Runs setup with TMPDIR=Temp, sends SIGINT once its scratch directory is there, and returns its
// exit status.
int RunAndInterrupt(const DemoSite& site, const std::string& temp, std::vector<std::string> args) {
  args.insert(args.begin(), SETUP_BINARY);
  std::vector<char*> argv;
  // The pointers lead into the strings of args, so args must not change from here until execv.
  for (std::string& arg : args) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    // The child changes its own working directory and TMPDIR only: relative names such as dist
    // then resolve inside the site, and the test process keeps its environment.
    if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(null_fd, 1) < 0 || dup2(null_fd, 2) < 0 ||
        chdir(site.root().c_str()) != 0 || setenv("TMPDIR", temp.c_str(), 1) != 0)
      _exit(127);
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and stdio buffers copied from
    // the test process.
    _exit(127);
  }
  // The deadline keeps a child that never makes a scratch directory from hanging the test. A child
  // that has already ended stays a zombie until waitpid, so the pid is still valid for kill.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!HasScratchDirectory(temp) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  kill(pid, SIGINT);
  int status = 0;
  waitpid(pid, &status, 0);
  // A child that catches SIGINT and exits with 130 and one that SIGINT kills both give 130, since
  // 128 + 2 = 130. Callers therefore check the leftover files as well.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

#endif
TEST(DistributorCommandsTest, CheckWithPreviousReportsTheUpgradePath) {
  DemoSite site;
  site.AddDistribution("old", "1.50");
  const auto before = testing_support::ListTree(site.root());
  const auto result = site.Run(SETUP_BINARY, {"--check", "dist", "--previous", "old"});
  EXPECT_EQ(result.exit_status, 0) << result.out;
  EXPECT_EQ(testing_support::ListTree(site.root()), before) << "the distributions are read, never written";
  // The note has to be the very first output and the counts the very last. A note adds to neither
  // count, which is why the status is still 0.
  EXPECT_THAT(result.out, StartsWith("KBASE.ZIP/kelvane.upd:21: note: oldmodem.ctl is not on a board upgraded from 1.50"));
  EXPECT_THAT(result.out, HasSubstr("\n  upgrade path from " + site.Sub("old") + " (release 1.50)\n"));
  EXPECT_THAT(result.out, EndsWith("\n0 errors, 0 warnings\n"));
}

// A release whose script has an edit in its 1.50 block: only the path from 1.50 shows it.
TEST(DistributorCommandsTest, EveryEarlierReleaseIsCheckedOnItsOwnPath) {
  DemoSite site;
  using testing_support::OnHost;
  // Both releases lie under one parent, so a single --previous releases stands for two paths,
  // while 1.55 is named by its own directory.
  for (const char* release : {"1.50", "1.60"}) site.AddDistribution(OnHost("releases/" + std::string(release)), release);
  site.AddDistribution("old", "1.55");
  for (DemoArchive archive : DemoDistribution("1.61")) {
    for (ZipMember& member : archive.members)
      if (member.name == "kelvane.upd") {
        const std::size_t at = member.contents.find("! kelvane.ctl System NODES");
        ASSERT_NE(at, std::string::npos);
        // The 26 characters searched for become 25: only the final S goes, and the rest of the
        // line stays as it was.
        member.contents.replace(at, 26, "! kelvane.ctl System NODE");
      }
    testing_support::WriteArchive(site.Sub(OnHost("dist/" + std::string(archive.name))), archive.members);
  }
  const std::vector<std::string> args = {"--check", "dist", "--previous", "releases", "--previous", "old"};
  const auto text = site.Run(SETUP_BINARY, args);
  // Warnings without errors end in status 4.
  EXPECT_EQ(text.exit_status, 4) << text.out;
  for (const auto& [path, counts] : {std::pair{"releases/1.50", "2 warnings"}, std::pair{"releases/1.60", "0 warnings"},
                                     std::pair{"old", "0 warnings"}})
    EXPECT_THAT(text.out, HasSubstr("\n  path from " + site.Sub(OnHost(path)) + ": 0 errors, " + counts + "\n"));

  std::vector<std::string> with_json = args;
  with_json.push_back("--json");
  const auto json_run = site.Run(SETUP_BINARY, with_json);
  EXPECT_EQ(json_run.exit_status, text.exit_status);
  const nlohmann::json report = nlohmann::json::parse(json_run.out);
  // The entries are indexed below, and indexing a const JSON array past its end is undefined, so a
  // wrong size must stop the test here.
  ASSERT_EQ(report["paths"].size(), 3u) << report.dump(2);
  EXPECT_EQ(report["paths"][0], nlohmann::json({{"previous", site.Sub(OnHost("releases/1.50"))}, {"errors", 0}, {"warnings", 2}}));
  EXPECT_EQ(report["paths"][1]["previous"], site.Sub(OnHost("releases/1.60")));
  EXPECT_EQ(report["paths"][2]["previous"], site.Sub("old"));
  int warnings_from_150 = 0;
  for (const nlohmann::json& finding : report["findings"])
    if (finding["severity"] == "warning") {
      EXPECT_EQ(finding["previous"], site.Sub(OnHost("releases/1.50"))) << finding.dump();
      ++warnings_from_150;
    }
  // Agrees with the count of 2 in the first entry of paths; the loop has checked that each of
  // these warnings names the 1.50 directory.
  EXPECT_EQ(warnings_from_150, 2);
}

TEST(DistributorCommandsTest, DraftEndsWithTheNewReleasesVersionLine) {
  DemoSite site;
  site.AddDistribution("old", "1.55");
  const auto result = site.Run(SETUP_BINARY, {"--draft-update-script", "old", "dist"});
  EXPECT_EQ(result.exit_status, 0) << result.err;
  // The searched text spans line ends and so also requires the draft to use CR LF.
  EXPECT_THAT(result.out, HasSubstr("\r\n% kelvane.ctl MODEM HANGUP ; replaces the HANGUP line of [MODEM]\r\nHANGUP"));
  EXPECT_THAT(result.out, EndsWith("\r\nV 1.61\r\n"));
}

TEST(DistributorCommandsTest, DraftOfAMissingDistributionFails) {
  DemoSite site;
  const auto result = site.Run(SETUP_BINARY, {"--draft-update-script", "nowhere", "dist"});
  EXPECT_EQ(result.exit_status, 3);
  EXPECT_THAT(result.err, StartsWith("Cannot draft the update script: cannot read the files of " + site.Sub("nowhere")));
  EXPECT_EQ(result.out, "");
}

TEST(DistributorCommandsTest, CtrlCRemovesTheScratchBoards) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no signals to send to another process: Ctrl-C is a console event of the console the program shares";
#else
  DemoSite site;
  site.AddDistribution("old", "1.50");
  // Many utilities give the command more work, so that the signal can reach it before it is done.
  testing_support::WriteArchive(site.Sub("old/KUTIL.ZIP"), ManyUtilities());
  const std::vector<std::vector<std::string>> commands = {{"--check", "dist", "--previous", "old"},
                                                          {"--draft-update-script", "old", "dist"}};
  for (const auto& command : commands) {
    SCOPED_TRACE(command[0]);
    // A new directory for each command, so that the wait can end only on the scratch directory of
    // the command just started.
    testing_support::ScopedTempDir temp;
    EXPECT_EQ(RunAndInterrupt(site, temp.path(), command), 128 + SIGINT);
    EXPECT_EQ(testing_support::ListTree(temp.path()), std::vector<std::string>{});
  }
#endif
}

}  // namespace
