// Kills `setup --unattended` (SIGKILL, through strace's fault injection) at every call of the
// system calls that create, write, sync, rename and remove files, one run per call: during a new
// installation, whose last step rewrites the main control file, and during an upgrade, whose last
// step applies the update script to two control files. After each kill every control file is
// either the old one or the complete new one (never missing, cut short or mixed), and when a
// temporary file of the rewrite was left behind, running the same installation again completes
// and leaves none. An upgrade that was killed anywhere and is run again (after its rollback, which
// a board left half-upgraded asks for) leaves every control file exactly as an upgrade that was
// never interrupted.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/reliability_site.h"
#include "testing/tree_state.h"

namespace {

namespace fs = std::filesystem;
using reliability::Site;
using testing_support::ProgramResult;
using testing_support::ReadFile;

constexpr char kStrace[] = "/usr/bin/strace";
constexpr int kKilledStatus = 128 + 9;

// The calls a kill lands on: everything that changes a file or the directory tree.
const std::vector<std::string> kKillSyscalls = {"openat", "write", "fsync", "fdatasync", "fchmod", "close",
                                                "rename", "renameat", "renameat2", "link", "linkat", "unlink",
                                                "unlinkat", "mkdir", "rmdir", "ftruncate"};

const char* const kTemporaryFiles[] = {"kelctl.$$$", "install.tmp", "kelmsg.$$$"};

std::string Joined(const std::vector<std::string>& names) {
  std::string text;
  for (const auto& name : names) text += (text.empty() ? "" : ",") + name;
  return text;
}

// The sanitizers' leak check cannot stop a traced process, so traced runs go without it.
std::vector<std::string> TracedCommand(const std::vector<std::string>& strace_options,
                                       const std::vector<std::string>& args) {
  std::vector<std::string> command = {"-f"};
  const char* asan = std::getenv("ASAN_OPTIONS");
  command.push_back("-E");
  command.push_back(std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0");
  command.insert(command.end(), strace_options.begin(), strace_options.end());
  command.push_back(SETUP_BINARY);
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// Why the kills cannot be made here, or "" when they can.
std::string StraceUnusable(const Site& site) {
#ifdef _WIN32
  (void)site;
  return "the kills go through strace's fault injection, which traces Linux programs, not Windows ones";
#else
  if (access(kStrace, X_OK) != 0) return "strace is not installed";
  const ProgramResult trial = site.Run(kStrace, {"-o", "/dev/null", "/bin/true"});
  if (trial.exit_status != 0) return "strace cannot trace here: " + trial.err;
  return "";
#endif
}

// How often the run calls each of the kill calls.
std::map<std::string, int> CountCalls(const Site& site, const std::vector<std::string>& args) {
  const std::string summary = site.Sub("calls.txt");
  site.Run(kStrace, TracedCommand({"-c", "-o", summary, "-e", "trace=" + Joined(kKillSyscalls)}, args));
  std::map<std::string, int> counts;
  std::istringstream lines(ReadFile(summary).value_or(""));
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::vector<std::string> fields;
    for (std::string word; words >> word;) fields.push_back(word);
    if (fields.size() < 5 || fields.back() == "total" || !std::isdigit(static_cast<unsigned char>(fields[3][0])))
      continue;
    counts[fields.back()] = std::stoi(fields[3]);
  }
  fs::remove(summary);
  return counts;
}

using FileState = std::optional<std::string>;  // nullopt: the file does not exist

struct Scenario {
  std::vector<std::string> args;
  std::function<void()> restore;                    // the state before the run
  std::map<std::string, std::set<FileState>> allowed;  // control file -> states it may be found in
  std::string dest;
  std::map<std::string, FileState> after_rerun = {};  // when set: every killed run is run again
};

std::map<std::string, FileState> ControlFileStates(const Scenario& scenario) {
  std::map<std::string, FileState> states;
  for (const auto& [name, allowed] : scenario.allowed) states[name] = ReadFile(scenario.dest + testing_support::OnHost("/" + std::string(name)));
  return states;
}

std::vector<std::string> TemporaryFilesLeft(const std::string& dest) {
  std::vector<std::string> left;
  for (const char* name : kTemporaryFiles)
    if (fs::exists(dest + testing_support::OnHost("/" + std::string(name)))) left.push_back(name);
  return left;
}

// Runs the scenario once killed at each call; returns how many kill points were tried.
int KillAtEveryCall(const Site& site, const Scenario& scenario) {
  scenario.restore();
  const std::map<std::string, int> counts = CountCalls(site, scenario.args);
  EXPECT_GT(counts.count("rename"), 0u) << "the run was not traced";
  int tried = 0;
  for (const auto& [syscall, count] : counts) {
    for (int n = 1; n <= count; ++n) {
      SCOPED_TRACE("killed at " + syscall + " #" + std::to_string(n));
      scenario.restore();
      const std::string injection = "inject=" + syscall + ":signal=KILL:when=" + std::to_string(n);
      const ProgramResult killed =
          site.Run(kStrace, TracedCommand({"-o", "/dev/null", "-e", injection}, scenario.args));
      ++tried;
      EXPECT_TRUE(killed.exit_status == kKilledStatus || killed.exit_status == 0) << killed.err;
      for (const auto& [name, state] : ControlFileStates(scenario))
        EXPECT_TRUE(scenario.allowed.at(name).count(state)) << name << " is neither the old nor the new one";

      if (!scenario.after_rerun.empty()) {
        ProgramResult again = site.Run(SETUP_BINARY, scenario.args);
        if (again.exit_status == 1 && again.err.find("--rollback") != std::string::npos) {
          // A board left half-upgraded takes only its rollback; then the upgrade runs again.
          const ProgramResult rolled_back = site.Run(SETUP_BINARY, {"--unattended", "--rollback", "--to", scenario.dest});
          EXPECT_EQ(rolled_back.exit_status, 0) << rolled_back.err;
          again = site.Run(SETUP_BINARY, scenario.args);
        }
        EXPECT_EQ(again.exit_status, 0) << again.err;
        EXPECT_EQ(TemporaryFilesLeft(scenario.dest), std::vector<std::string>{}) << "after the next run";
        EXPECT_TRUE(ControlFileStates(scenario) == scenario.after_rerun) << "the interrupted run, run again";
      } else if (!TemporaryFilesLeft(scenario.dest).empty()) {
        // A new installation killed after its message file was placed is an installation now:
        // running it again takes the user's word that it may be replaced.
        std::vector<std::string> again_args = scenario.args;
        if (std::find(again_args.begin(), again_args.end(), "--upgrade") == again_args.end())
          again_args.push_back("--overwrite-installation");
        const ProgramResult again = site.Run(SETUP_BINARY, again_args);
        EXPECT_EQ(again.exit_status, 0) << again.err;
        EXPECT_EQ(TemporaryFilesLeft(scenario.dest), std::vector<std::string>{}) << "after the next run";
        for (const auto& [name, state] : ControlFileStates(scenario))
          EXPECT_TRUE(scenario.allowed.at(name).count(state)) << name << " after the next run";
      }
      if (testing::Test::HasFailure()) return tried;
    }
  }
  return tried;
}

void CopyTree(const std::string& from, const std::string& to) {
  fs::remove_all(to);
  fs::copy(from, to, fs::copy_options::recursive);
}

// A killed run leaves its temporary unpack directory in the distribution; it is cleared here so
// that every run starts alike.
void RemoveTempDirs(const std::string& dist) {
  for (const auto& entry : fs::directory_iterator(dist))
    if (entry.path().filename().string().starts_with("TMP")) fs::remove_all(entry.path());
}

constexpr int kAreas = 3000;  // the main control file takes several blocks to write

std::string Member(const reliability::Distribution& release, const std::string& archive, const std::string& name) {
  for (const ZipMember& member : release.at(archive))
    if (member.name == name) return member.contents;
  throw std::runtime_error("no member " + name);
}

TEST(KilledRunTest, NewInstallationLeavesTheControlFileWholeAtEveryKillPoint) {
  Site site;
  if (const std::string why = StraceUnusable(site); !why.empty()) GTEST_SKIP() << why;
  const auto release = reliability::Release("1.61", kAreas);
  reliability::WriteDistribution(site.Sub("dist"), release);
  const std::string dest = site.Sub("dest");
  Scenario scenario{site.UnattendedArgs("dist", "dest", false),
                    [&] {
                      fs::remove_all(dest);
                      RemoveTempDirs(site.Sub("dist"));
                    },
                    {},
                    dest};
  scenario.restore();
  ASSERT_EQ(site.Run(SETUP_BINARY, scenario.args).exit_status, 0);
  scenario.allowed["KELVANE.CTL"] = {std::nullopt, Member(release, "KCTL.ZIP", "KELVANE.CT1"),
                                     ReadFile(dest + testing_support::OnHost("/KELVANE.CTL"))};
  scenario.allowed["SYSTEM.CTL"] = {std::nullopt, Member(release, "KCTL.ZIP", "SYSTEM.CT1")};

  const int tried = KillAtEveryCall(site, scenario);
  RecordProperty("kill_points", tried);
  EXPECT_GT(tried, 100);
}

TEST(KilledRunTest, AKilledNewInstallationIsRunAgainAndIsNoBoardToUpgrade) {
  Site site;
  if (const std::string why = StraceUnusable(site); !why.empty()) GTEST_SKIP() << why;
  reliability::WriteDistribution(site.Sub("dist"), reliability::Release("1.61"));
  const std::string dest = site.Sub("dest");
  const auto install = site.UnattendedArgs("dist", "dest", false);
  const auto upgrade = site.UnattendedArgs("dist", "dest", true);
  auto restore = [&] {
    fs::remove_all(dest);
    RemoveTempDirs(site.Sub("dist"));
  };
  restore();
  const int renames = CountCalls(site, install)["rename"];
  ASSERT_GT(renames, 13);
  // The second rename comes before the message file is placed, the thirteenth after it.
  for (const int n : {2, 13}) {
    SCOPED_TRACE("killed at rename #" + std::to_string(n));
    restore();
    const std::string injection = "inject=rename:signal=KILL:when=" + std::to_string(n);
    ASSERT_EQ(site.Run(kStrace, TracedCommand({"-o", "/dev/null", "-e", injection}, install)).exit_status, kKilledStatus);

    const ProgramResult upgraded = site.Run(SETUP_BINARY, upgrade);
    EXPECT_EQ(upgraded.exit_status, 1);
    EXPECT_EQ(upgraded.err, "Destination path is invalid.\n" + dest +
                                " holds a new installation that did not complete, not one to upgrade.\n"
                                "Run the new installation again.\n");
    // Run again, it keeps a backup of the half-made board; killed at its first rename, after the
    // backup was started, the board still is a half-made one.
    const std::string first_rename = "inject=rename:signal=KILL:when=1";
    ASSERT_EQ(site.Run(kStrace, TracedCommand({"-o", "/dev/null", "-e", first_rename}, install)).exit_status, kKilledStatus);
    const ProgramResult again = site.Run(SETUP_BINARY, install);
    EXPECT_EQ(again.exit_status, 0) << again.err;
    const ProgramResult over = site.Run(SETUP_BINARY, install);
    EXPECT_EQ(over.exit_status, 1) << "a completed installation is the sysop's board";
    EXPECT_EQ(site.Run(SETUP_BINARY, upgrade).exit_status, 0);
  }
}

TEST(KilledRunTest, UpgradeKilledAnywhereLeavesControlFilesWholeAndCompletesWhenRunAgain) {
  Site site;
  if (const std::string why = StraceUnusable(site); !why.empty()) GTEST_SKIP() << why;
  reliability::WriteDistribution(site.Sub("dist150"), reliability::Release("1.50", kAreas));
  reliability::WriteDistribution(site.Sub("dist161"), reliability::Release("1.61", kAreas));
  const std::string dest = site.Sub("dest");
  ASSERT_EQ(site.Run(SETUP_BINARY, site.UnattendedArgs("dist150", "dest", false)).exit_status, 0);
  CopyTree(dest, site.Sub("installed150"));
  Scenario scenario{site.UnattendedArgs("dist161", "dest", true),
                    [&] {
                      CopyTree(site.Sub("installed150"), dest);
                      RemoveTempDirs(site.Sub("dist161"));
                    },
                    {},
                    dest};
  const FileState old_main = ReadFile(dest + testing_support::OnHost("/KELVANE.CTL"));
  const FileState old_system = ReadFile(dest + testing_support::OnHost("/SYSTEM.CTL"));
  scenario.restore();
  ASSERT_EQ(site.Run(SETUP_BINARY, scenario.args).exit_status, 0);
  ASSERT_NE(ReadFile(dest + testing_support::OnHost("/KELVANE.CTL")), old_main) << "the upgrade must change both control files";
  ASSERT_NE(ReadFile(dest + testing_support::OnHost("/SYSTEM.CTL")), old_system);
  scenario.allowed["KELVANE.CTL"] = {old_main, ReadFile(dest + testing_support::OnHost("/KELVANE.CTL"))};
  scenario.allowed["SYSTEM.CTL"] = {old_system, ReadFile(dest + testing_support::OnHost("/SYSTEM.CTL"))};
  scenario.after_rerun = ControlFileStates(scenario);

  const int tried = KillAtEveryCall(site, scenario);
  RecordProperty("kill_points", tried);
  EXPECT_GT(tried, 100);
}

// Every Step-th kill point of the counted calls, as strace injections.
std::vector<std::string> SampledInjections(const std::map<std::string, int>& counts, int step) {
  std::vector<std::string> injections;
  int index = 0;
  for (const auto& [syscall, count] : counts)
    for (int n = 1; n <= count; ++n)
      if (index++ % step == 0) injections.push_back("inject=" + syscall + ":signal=KILL:when=" + std::to_string(n));
  return injections;
}

// Ctrl-C at any call of a preview that moves, removes or syncs a file (while its scratch upgrade
// replaces the copies' control files, while it removes its copies) ends it with 130 and no
// report; nothing of the board or the distribution changed.
TEST(KilledRunTest, CtrlCAnywhereInADryRunEndsItWith130) {
  Site site;
  if (const std::string why = StraceUnusable(site); !why.empty()) GTEST_SKIP() << why;
  reliability::WriteDistribution(site.Sub("dist150"), reliability::Release("1.50"));
  reliability::WriteDistribution(site.Sub("dist161"), reliability::Release("1.61"));
  ASSERT_EQ(site.Run(SETUP_BINARY, site.UnattendedArgs("dist150", "dest", false)).exit_status, 0);
  std::vector<std::string> preview = site.UnattendedArgs("dist161", "dest", true);
  preview.push_back("--dry-run");
  const auto before = testing_support::TreeState(site.root());
  std::map<std::string, int> counts = CountCalls(site, preview);
  std::erase_if(counts, [](const auto& count) {
    return !count.first.starts_with("rename") && !count.first.starts_with("unlink") && count.first != "rmdir" &&
           count.first != "fsync" && count.first != "fdatasync";
  });
  int tried = 0;
  for (const auto& [syscall, count] : counts) {
    for (int n = 1; n <= count; ++n) {
      const std::string injection = "inject=" + syscall + ":signal=INT:when=" + std::to_string(n);
      SCOPED_TRACE(injection);
      const ProgramResult interrupted = site.Run(kStrace, TracedCommand({"-o", "/dev/null", "-e", injection}, preview));
      ++tried;
      EXPECT_EQ(interrupted.exit_status, 130) << interrupted.out << interrupted.err;
      EXPECT_EQ(interrupted.out.find("The run would"), std::string::npos) << interrupted.out;
      EXPECT_TRUE(testing_support::TreeState(site.root()) == before);
      if (testing::Test::HasFailure()) return;
    }
  }
  EXPECT_GT(tried, 10);
}

// An upgrade killed at a sample of points is rolled back to exactly the installation before it
// (the history aside); so is a completed upgrade whose rollback was itself killed and run again.
TEST(KilledRunTest, KilledUpgradeAndKilledRollbackAreRolledBackToTheInstallationBefore) {
  Site site;
  if (const std::string why = StraceUnusable(site); !why.empty()) GTEST_SKIP() << why;
  reliability::WriteDistribution(site.Sub("dist150"), reliability::Release("1.50"));
  reliability::WriteDistribution(site.Sub("dist161"), reliability::Release("1.61"));
  const std::string dest = site.Sub("dest");
  ASSERT_EQ(site.Run(SETUP_BINARY, site.UnattendedArgs("dist150", "dest", false)).exit_status, 0);
  CopyTree(dest, site.Sub("installed150"));
  const std::set<std::string> history = {"setup.his"};
  const auto before = testing_support::TreeState(dest, history);
  const auto upgrade = site.UnattendedArgs("dist161", "dest", true);
  const std::vector<std::string> rollback = {"--unattended", "--rollback", "--to", dest};
  auto restore = [&] {
    CopyTree(site.Sub("installed150"), dest);
    RemoveTempDirs(site.Sub("dist161"));
  };

  restore();
  const auto upgrade_points = SampledInjections(CountCalls(site, upgrade), 10);
  int rolled_back = 0;
  for (const std::string& injection : upgrade_points) {
    SCOPED_TRACE("upgrade killed at " + injection);
    restore();
    site.Run(kStrace, TracedCommand({"-o", "/dev/null", "-e", injection}, upgrade));
    const ProgramResult result = site.Run(SETUP_BINARY, rollback);
    EXPECT_TRUE(result.exit_status == 0 || result.exit_status == 1) << result.err;
    rolled_back += result.exit_status == 0;
    EXPECT_TRUE(testing_support::TreeState(dest, history) == before) << result.out << result.err;
    if (testing::Test::HasFailure()) return;
  }
  EXPECT_GT(rolled_back, 10) << "most kill points come after the backup was started";

  restore();
  ASSERT_EQ(site.Run(SETUP_BINARY, upgrade).exit_status, 0);
  CopyTree(dest, site.Sub("upgraded"));
  const auto rollback_points = SampledInjections(CountCalls(site, rollback), 5);
  for (const std::string& injection : rollback_points) {
    SCOPED_TRACE("rollback killed at " + injection);
    CopyTree(site.Sub("upgraded"), dest);
    site.Run(kStrace, TracedCommand({"-o", "/dev/null", "-e", injection}, rollback));
    const ProgramResult again = site.Run(SETUP_BINARY, rollback);
    // 1: the killed rollback had finished all but removing its empty backup directory.
    EXPECT_TRUE(again.exit_status == 0 || again.exit_status == 1) << again.out << again.err;
    EXPECT_TRUE(testing_support::TreeState(dest, history) == before) << again.out << again.err;
    if (testing::Test::HasFailure()) return;
  }
  RecordProperty("kill_points", static_cast<int>(upgrade_points.size() + rollback_points.size()));
}

}  // namespace
