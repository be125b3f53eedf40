// Ctrl-C, SIGTERM and SIGHUP during a large installation: the run stops, says so, removes its
// temporary directory and its temporary files in the destination, and ends with 128 + the signal.

#include <gtest/gtest.h>
#ifndef _WIN32
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "app_test_support.h"
#include "testing/tree_snapshot.h"
#include "testing/many_utilities.h"
#include "testing/zip_fixture.h"

namespace {

using app_testing::DemoSite;
using testing_support::ManyUtilities;
using testing_support::TempDirsLeftIn;

#ifndef _WIN32
// Starts setup on a large installation, signals it in the middle and looks at what is left on
// disk. RunAndSignal counts the marked temporary directories below dist, forks the child, waits
// until that count changes, sends the signal and returns status and error text in Stopped. The
// count must be taken before the fork, since directories may be there already. Signals that setup
// can catch must leave nothing behind; after SIGKILL the next run has to do the removing.
struct Stopped {
  int status = -1;
  std::string err;
};

// Starts setup, sends Signal once its temporary directory has appeared with its marker, and waits for it to end.
Stopped RunAndSignal(const DemoSite& site, const std::vector<std::string>& args, int signal_number) {
  // A memory file needs no reader while the child runs, whereas a full pipe would block it. The
  // descriptor closes at exec, but its copy made by dup2 as descriptor 2 stays open.
  const int err_fd = memfd_create("stderr", MFD_CLOEXEC);
  auto marked_dirs = [&site] {
    std::size_t marked = 0;
    // A directory without its marker does not count yet: a run killed at that point would leave
    // one that cannot be told from a foreign directory.
    for (const std::string& dir : TempDirsLeftIn(site.Sub("dist"))) marked += std::filesystem::exists(site.Sub("dist/" + dir + testing_support::OnHost("/setup.pid")));
    return marked;
  };
  const std::size_t present = marked_dirs();
  std::vector<std::string> argv_text = {SETUP_BINARY};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& arg : argv_text) argv.push_back(arg.data());
  argv.push_back(nullptr);
  const pid_t pid = fork();
  if (pid == 0) {
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0 || dup2(null_fd, 0) < 0 || dup2(null_fd, 1) < 0 || dup2(err_fd, 2) < 0 ||
        chdir(site.root().c_str()) != 0)
      _exit(127);
    execv(argv[0], argv.data());
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (marked_dirs() == present && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  kill(pid, signal_number);
  int status = 0;
  waitpid(pid, &status, 0);
  Stopped stopped;
  stopped.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  char buffer[4096];
  // Parent and child share one file offset, which the child's output has moved to the end, so
  // reading has to start with a rewind.
  lseek(err_fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(err_fd, buffer, sizeof buffer)) > 0;) stopped.err.append(buffer, static_cast<std::size_t>(n));
  close(err_fd);
  return stopped;
}

#endif
TEST(InterruptedRunTest, EachSignalStopsTheRunAndRemovesItsTemporaryDirectory) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no signals to send to another process (SIGINT, SIGTERM, SIGHUP, SIGKILL)";
#else
  DemoSite site;
  testing_support::WriteArchive(site.Sub("dist/KUTIL.ZIP"), ManyUtilities());
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    // The run before may have left a partial board; without it each signal meets a new
    // installation.
    std::filesystem::remove_all(site.Sub("board"));
    const Stopped stopped = RunAndSignal(site, {"--unattended", "--from", "dist", "--to", "board"}, signal_number);
    // The three statuses are 130 for SIGINT, 143 for SIGTERM and 129 for SIGHUP.
    EXPECT_EQ(stopped.status, 128 + signal_number);
    EXPECT_TRUE(stopped.err.ends_with("Installation aborted.\n")) << stopped.err;
    EXPECT_EQ(TempDirsLeftIn(site.Sub("dist")), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(site.Sub("board/setup.sel")));
    EXPECT_FALSE(std::filesystem::exists(site.Sub("board/setup.lck")));
    // Nor in the destination: no half-written control or message file, no temporary directory.
    for (const char* name : {"kelctl.$$$", "install.tmp", "kelmsg.$$$"})
      EXPECT_FALSE(std::filesystem::exists(site.Sub("board/") + name)) << name;
    // The signal may arrive before the destination has been created, and then there is nothing to
    // list.
    if (std::filesystem::exists(site.Sub("board"))) EXPECT_EQ(TempDirsLeftIn(site.Sub("board")), std::vector<std::string>{});
  }
#endif
}

TEST(InterruptedRunTest, TheNextRunRemovesWhatAKilledRunLeft) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no signals to send to another process (SIGINT, SIGTERM, SIGHUP, SIGKILL)";
#else
  DemoSite site;
  testing_support::WriteArchive(site.Sub("dist/KUTIL.ZIP"), ManyUtilities());
  testing_support::MakeDirs(site.Sub("dist/TMP999"));  // not this program's: never removed
  testing_support::WriteFile(site.Sub("dist/TMP999/NOTES.TXT"), "someone's");
  const Stopped killed = RunAndSignal(site, {"--unattended", "--from", "dist", "--to", "board"}, SIGKILL);
  // SIGKILL cannot be caught, so this status, 128 + 9 = 137, comes from the WTERMSIG branch and no
  // cleanup has run.
  ASSERT_EQ(killed.status, 128 + SIGKILL);
  // The two are TMP999, which matches by its name alone, and the directory of the killed run.
  ASSERT_EQ(TempDirsLeftIn(site.Sub("dist")).size(), 2u);

  // The destination is a different one on purpose: the leftover lies in dist and must be found
  // from there.
  const auto next = site.Run(SETUP_BINARY, {"--unattended", "--overwrite-installation", "--from", "dist", "--to", "other"});
  EXPECT_EQ(next.exit_status, 0) << next.err;
  EXPECT_EQ(TempDirsLeftIn(site.Sub("dist")), std::vector<std::string>{"TMP999"});
  EXPECT_EQ(testing_support::ReadFile(site.Sub("dist/TMP999/NOTES.TXT")), "someone's");
#endif
}

}  // namespace
