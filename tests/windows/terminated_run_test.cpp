// Runs ended by TerminateProcess at moments spread over their length (a new installation, an
// upgrade, a rollback), as Windows ends a program at a forced shutdown or from the task manager.
// Killed anywhere, an upgrade leaves every control file the old one or the complete new one; a
// board it left half-changed takes no run but the rollback, which gives back the board before the
// run with nothing left over (also after a kill in the run's last steps, once the board was the new
// one); a board it had not changed yet upgrades (the program's records, its lock file and a backup
// it had begun aside). A killed new installation is installed again, a killed rollback completed.

#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/app_test_support.h"
#include "host/windows/win32.h"
#include "zip/zip_inspection.h"
#include "testing/tree_state.h"
#include "testing/windows/command_line.h"

namespace {

namespace fs = std::filesystem;
using app_testing::DemoSite;
using testing_support::TreeState;

// Moments per run: TERMINATED_RUN_MOMENTS, or few enough that the Windows half stays quick; the
// long run (100 and more) is made by hand.
int Moments() {
  const char* setting = std::getenv("TERMINATED_RUN_MOMENTS");
  const int moments = setting ? std::atoi(setting) : 0;
  return moments > 0 ? moments : 16;
}

// What the killed runs left, counted by kind, for the test's output.
class Tally {
 public:
  explicit Tally(std::string run) : run_(std::move(run)) {}
  ~Tally() {
    std::cout << run_ << " killed at " << Moments() << " moments over " << length_ << " ms:";
    for (const auto& [kind, count] : counts_) std::cout << " " << kind << " " << count << ";";
    std::cout << std::endl;
  }
  void SetLength(std::chrono::milliseconds length) { length_ = length.count(); }
  void Count(const std::string& kind) { ++counts_[kind]; }

 private:
  std::string run_;
  long long length_ = 0;
  std::map<std::string, int> counts_;
};
const char* const kControlFiles[] = {"AREAS.CTL", "KELVANE.CTL", "NETMAIL.CTL"};
const char* const kTemporaryFiles[] = {"kelctl.$$$", "install.tmp", "kelmsg.$$$"};

// Starts `setup.com Args` in Directory and ends it with TerminateProcess after Delay, unless it
// ended by itself before.
void RunKilledAfter(const std::string& directory, const std::vector<std::string>& args, std::chrono::milliseconds delay) {
  std::wstring command_line = testing_support::Quoted(host::win32::Wide(SETUP_BINARY));
  for (const std::string& arg : args) command_line += L" " + testing_support::Quoted(host::win32::Wide(arg));
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE nul = CreateFileW(L"NUL", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(host::win32::Wide(SETUP_BINARY).c_str(), command_line.data(), nullptr, nullptr, TRUE,
                             CREATE_NO_WINDOW, nullptr, host::win32::Wide(directory).c_str(), &startup, &process));
  CloseHandle(process.hThread);
  if (WaitForSingleObject(process.hProcess, static_cast<DWORD>(delay.count())) == WAIT_TIMEOUT)
    TerminateProcess(process.hProcess, 137);
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hProcess);
  CloseHandle(nul);
}

std::map<std::string, std::string> ControlFiles(const std::string& board) {
  std::map<std::string, std::string> files;
  for (const char* name : kControlFiles)
    if (auto text = testing_support::ReadFile(board + "\\" + name)) files[name] = *text;
  return files;
}

TEST(TerminatedRunTest, AnUpgradeEndedAnywhereLeavesWholeControlFilesAndRollsBack) {
  DemoSite site("1.50");
  site.AddDistribution("dist161", "1.61");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "pristine"}).exit_status, 0);
  const std::string pristine = site.Sub("pristine");
  const std::string board = site.Sub("board");
  const std::vector<std::string> upgrade = {"--unattended", "--upgrade", "--from", "dist161", "--to", "board"};
  auto fresh_board = [&] {
    fs::remove_all(board);
    fs::copy(pristine, board, fs::copy_options::recursive);
  };

  // The complete upgrade, and how long it takes.
  fresh_board();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(site.Run(SETUP_BINARY, upgrade).exit_status, 0);
  const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  const std::map<std::string, std::string> old_files = ControlFiles(pristine);
  const std::map<std::string, std::string> new_files = ControlFiles(board);
  const auto installed_after = TreeState(board, {"setup.his", "SETUPBAK", "setup.lck"});
  const auto before = TreeState(pristine, {"setup.his", "setup.lck"});
  // The board itself, without the program's records (the history, a backup just begun).
  const auto installed_before = TreeState(pristine, {"setup.his", "SETUPBAK", "setup.lck"});

  int changed_boards = 0;
  Tally tally("upgrade");
  tally.SetLength(length);
  const int moments = Moments();
  for (int moment = 0; moment < moments; ++moment) {
    const auto delay = length * moment / moments;
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " ms of " + std::to_string(length.count()));
    fresh_board();
    RunKilledAfter(site.root(), upgrade, delay);
    for (const auto& [name, text] : ControlFiles(board)) {
      const bool old_one = old_files.count(name) && old_files.at(name) == text;
      const bool new_one = new_files.count(name) && new_files.at(name) == text;
      EXPECT_TRUE(old_one || new_one) << name << " is neither the old nor the new one";
    }
    for (const auto& [name, text] : old_files) EXPECT_TRUE(fs::exists(board + "\\" + name)) << name << " is gone";

    const auto left = TreeState(board, {"setup.his", "SETUPBAK", "setup.lck"});
    const bool untouched = left == installed_before;
    if (!untouched) ++changed_boards;
    tally.Count(untouched ? "untouched" : left == installed_after ? "the new board" : "half-changed");
    // Killed once the upgrade was complete, in its last steps, the board is the new one; killed
    // before it changed a file, the board may take the upgrade at once (or, once its backup has
    // begun, only the rollback); half-changed, it takes no run but the rollback.
    if (left != installed_after) {
      const auto next = site.Run(SETUP_BINARY, upgrade);
      if (untouched && next.exit_status == 0) {
        tally.Count("upgraded at once");
        continue;
      }
      EXPECT_EQ(next.exit_status, 1) << next.err;
    }
    const auto rolled_back = site.Run(SETUP_BINARY, {"--unattended", "--rollback", "--to", "board"});
    EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
    EXPECT_EQ(TreeState(board, {"setup.his", "setup.lck"}), before) << rolled_back.err;
    for (const char* name : kTemporaryFiles) EXPECT_FALSE(fs::exists(board + "\\" + name)) << name;
    const auto again = site.Run(SETUP_BINARY, upgrade);
    EXPECT_EQ(again.exit_status, 0) << again.err;
    EXPECT_EQ(ControlFiles(board), new_files);
  }
  // The moments reach into the run, not only its start.
  EXPECT_GT(changed_boards, 0);
}

TEST(TerminatedRunTest, ANewInstallationEndedAnywhereIsInstalledAgain) {
  DemoSite site("1.50");
  const std::string board = site.Sub("board");
  const std::vector<std::string> install = {"--unattended", "--from", "dist", "--to", "board"};
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(site.Run(SETUP_BINARY, install).exit_status, 0);
  const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  const std::map<std::string, std::string> complete = ControlFiles(board);
  const auto installed = TreeState(board, {"setup.his", "SETUPBAK", "setup.lck"});
  std::map<std::string, std::string> distributed;
  for (const auto& [name, text] : complete) {
    // The English members: the control file's language digit is the last character of its extension.
    const std::string member = name.substr(0, name.size() - 1) + "1";
    distributed[name] = ReadArchiveMember(site.Sub("dist\\KCTL.ZIP"), member, 1 << 20).value_or(text);
  }

  Tally tally("new installation");
  tally.SetLength(length);
  const int moments = Moments();
  for (int moment = 0; moment < moments; ++moment) {
    const auto delay = length * moment / moments;
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " ms of " + std::to_string(length.count()));
    fs::remove_all(board);
    RunKilledAfter(site.root(), install, delay);
    const bool nothing = !fs::exists(board) || fs::is_empty(board);
    tally.Count(nothing ? "nothing" : TreeState(board, {"setup.his", "SETUPBAK", "setup.lck"}) == installed
                                          ? "the whole board"
                                          : "half-made");
    // Each control file is as the archive holds it (placed, the settings not yet written) or complete.
    for (const auto& [name, text] : ControlFiles(board))
      EXPECT_TRUE(text == complete.at(name) || text == distributed.at(name)) << name << " is neither";
    // As on Linux, a killed new installation leaves a board (its history at least) that the next
    // one replaces on the user's word.
    std::vector<std::string> again_args = install;
    again_args.push_back("--overwrite-installation");
    const auto again = site.Run(SETUP_BINARY, again_args);
    EXPECT_EQ(again.exit_status, 0) << again.err;
    EXPECT_EQ(TreeState(board, {"setup.his", "SETUPBAK", "setup.lck"}), installed);
    for (const char* name : kTemporaryFiles) EXPECT_FALSE(fs::exists(board + "\\" + name)) << name;
  }
}

TEST(TerminatedRunTest, ARollbackEndedAnywhereIsCompletedByTheNext) {
  DemoSite site("1.50");
  site.AddDistribution("dist161", "1.61");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "upgraded"}).exit_status, 0);
  const auto before = TreeState(site.Sub("upgraded"), {"setup.his", "setup.lck"});
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "upgraded"}).exit_status, 0);
  const std::string board = site.Sub("board");
  const std::vector<std::string> rollback = {"--unattended", "--rollback", "--to", "board"};
  auto fresh_board = [&] {
    fs::remove_all(board);
    fs::copy(site.Sub("upgraded"), board, fs::copy_options::recursive);
  };
  fresh_board();
  const auto started = std::chrono::steady_clock::now();
  ASSERT_EQ(site.Run(SETUP_BINARY, rollback).exit_status, 0);
  const auto length = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started);
  ASSERT_EQ(TreeState(board, {"setup.his", "setup.lck"}), before);
  const auto upgraded = TreeState(site.Sub("upgraded"), {"setup.his", "setup.lck"});

  Tally tally("rollback");
  tally.SetLength(length);
  const int moments = Moments();
  for (int moment = 0; moment < moments; ++moment) {
    const auto delay = length * moment / moments;
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " ms of " + std::to_string(length.count()));
    fresh_board();
    RunKilledAfter(site.root(), rollback, delay);
    const auto left = TreeState(board, {"setup.his", "setup.lck"});
    tally.Count(left == before ? "rolled back" : left == upgraded ? "untouched" : "half-restored");
    // Killed after it completed, there is nothing left to roll back (exit 1).
    const auto again = site.Run(SETUP_BINARY, rollback);
    EXPECT_TRUE(again.exit_status == 0 || again.exit_status == 1) << again.err;
    EXPECT_EQ(TreeState(board, {"setup.his", "setup.lck"}), before) << again.err;
    for (const char* name : kTemporaryFiles) EXPECT_FALSE(fs::exists(board + "\\" + name)) << name;
  }
}

// Most of a short run under wine is the program's start; these moments are spread over the
// rollback's own work, after the start that a refused rollback takes. A run ended there leaves
// files restored and others still in the backup; the next one completes the rollback and never
// takes that backup for one that reaches outside the board.
TEST(TerminatedRunTest, ARollbackEndedDuringItsWorkIsCompletedByTheNext) {
  constexpr int kWorkMoments = 24;
  DemoSite site("1.50");
  site.AddDistribution("dist161", "1.61");
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--from", "dist", "--to", "upgraded"}).exit_status, 0);
  const auto before = TreeState(site.Sub("upgraded"), {"setup.his", "setup.lck"});
  ASSERT_EQ(site.Run(SETUP_BINARY, {"--unattended", "--upgrade", "--from", "dist161", "--to", "upgraded"}).exit_status, 0);
  const auto upgraded = TreeState(site.Sub("upgraded"), {"setup.his", "setup.lck"});
  const std::string board = site.Sub("board");
  const std::vector<std::string> rollback = {"--unattended", "--rollback", "--to", "board"};
  auto fresh_board = [&] {
    fs::remove_all(board);
    fs::copy(site.Sub("upgraded"), board, fs::copy_options::recursive);
  };
  auto timed = [&](const std::vector<std::string>& args) {
    const auto started = std::chrono::steady_clock::now();
    const int status = site.Run(SETUP_BINARY, args).exit_status;
    return std::make_pair(status, std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started));
  };
  fs::create_directory(site.Sub("empty"));
  const auto [refused, start] = timed({"--unattended", "--rollback", "--to", "empty"});
  ASSERT_EQ(refused, 1);
  fresh_board();
  const auto [completed, length] = timed(rollback);
  ASSERT_EQ(completed, 0);

  int cut_short = 0;
  for (int moment = 0; moment < kWorkMoments; ++moment) {
    const auto delay = start + (length - start) * moment / kWorkMoments;
    SCOPED_TRACE("killed after " + std::to_string(delay.count()) + " ms of " + std::to_string(length.count()) +
                 " (the start " + std::to_string(start.count()) + " ms)");
    fresh_board();
    RunKilledAfter(site.root(), rollback, delay);
    const auto left = TreeState(board, {"setup.his", "setup.lck"});
    if (left != upgraded && left != before) ++cut_short;
    const auto again = site.Run(SETUP_BINARY, rollback);
    EXPECT_TRUE(again.exit_status == 0 || again.exit_status == 1) << again.err;
    EXPECT_EQ(again.err.find("reach outside"), std::string::npos) << again.err;
    EXPECT_EQ(TreeState(board, {"setup.his", "setup.lck"}), before) << again.err;
  }
  // Some moments ended the rollback halfway, not only before or after its work.
  EXPECT_GT(cut_short, 0);
}

}  // namespace
