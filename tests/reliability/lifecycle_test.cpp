// Random sequences of runs of `setup` on two boards, as a sysop lives with them: new
// installations, upgrades over one to three releases, upgrades to the release already installed,
// overwrites, rollbacks, the sysop's own edits (control files, files of his own, deletions), runs
// killed at a random system call (strace's fault injection), a copy of the other board's backups,
// and hostile edits of the program's own files (manifests, history, selection record). After each
// step the invariants hold:
// - no file outside the board changed;
// - every byte the sysop wrote is in the board or in SETUPBAK/KEPT;
// - rolling back as far as the history allows gives a board that was there before (where copies
//   brought the board's own older backups back over newer ones, those are applied as they are);
// - after a completed run nothing temporary is left, in the board and beside the distribution;
// - the exit status says what the step did.
// A failing invariant names the seed, the steps and the invariant. Each kind of step belongs to a
// family that the table below switches; LIFECYCLE_FAMILIES ("all", "name", "-name", separated by
// commas) changes the table, LIFECYCLE_SEED and LIFECYCLE_SEQUENCES the run (a long run by hand:
// LIFECYCLE_SEQUENCES=2000 lifecycle_tests --gtest_filter='*Long*').

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "testing/regex_matchers.h"
#include "testing/reliability_site.h"
#include "testing/tree_state.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ProgramResult;
using testing_support::ReadFile;
using testing_support::WriteFile;
using State = std::map<std::string, std::string>;

constexpr char kStrace[] = "/usr/bin/strace";
constexpr int kKilledStatus = 128 + 9;

struct Family {
  std::string name;
  bool on;
  std::string off_because;  // the behaviour the family waits for, when it is off
};

// The families of steps. One that is off names the behaviour whose absence its invariants find.
std::vector<Family> DefaultFamilies() {
  return {
      {"new", true, ""},
      {"upgrade", true, ""},
      {"overwrite", true, ""},
      {"rollback", true, ""},
      {"sysop_edits", true, ""},
      {"kill", true, ""},
      {"killed_first_installation", true, ""},
      {"same_release", true, ""},
      {"copied_backup", true, ""},
      {"hostile_manifest", true, ""},
      {"hostile_history", true, ""},
      {"hostile_selection", true, ""},
  };
}

std::vector<Family> ConfiguredFamilies() {
  std::vector<Family> families = DefaultFamilies();
  const char* setting = std::getenv("LIFECYCLE_FAMILIES");
  std::istringstream words(setting ? setting : "");
  for (std::string word; std::getline(words, word, ',');) {
    const bool on = !word.starts_with("-");
    const std::string name = on ? word : word.substr(1);
    for (Family& family : families)
      if (name == "all" || family.name == name) family.on = on;
  }
  return families;
}

const std::vector<std::string> kReleases = {"1.50", "1.60", "1.61", "1.62"};

// Carries a board of every release up to the newest: 1.50 boards get a new modem string and lose
// an area, boards of 1.50 and 1.60 a new key.
std::string UpdateScript() {
  return testing_support::DosLines({"V 1.50", "%A kelvane.ctl MODEM INITSTRING", "INITSTRING ATZ&F ; reset first",
                                    "! system.ctl AREAS OLDAREA", "V 1.60", "+ kelvane.ctl SYSTEM NODES", "NODES 4",
                                    "V 1.61", "V 1.62"});
}

reliability::Distribution LifecycleRelease(const std::string& version) {
  reliability::Distribution release = reliability::Release(version);
  for (ZipMember& member : release.at("KBASE.ZIP"))
    if (member.name == "KELVANE.UPD") member.contents = UpdateScript();
  return release;
}

std::string MessageFileOf(const std::string& version) {
  const reliability::Distribution release = LifecycleRelease(version);
  for (const ZipMember& member : release.at("KBASE.ZIP"))
    if (member.name == "KELVANE.MSG") return member.contents;
  return {};
}

// The calls a kill lands on (everything that changes a file or the directory tree), with about
// how often a run makes each.
const std::vector<std::pair<std::string, int>> kKillSyscalls = {
    {"openat", 150}, {"write", 150}, {"close", 150}, {"fsync", 30},  {"fdatasync", 10}, {"rename", 30},
    {"renameat2", 30}, {"link", 20}, {"linkat", 20}, {"unlink", 30}, {"unlinkat", 10},  {"mkdir", 15},
    {"rmdir", 5}, {"ftruncate", 5}};

// The names a killed run may leave in a board; the next completed run leaves none.
bool IsTemporaryName(const std::string& relative) {
  const std::string name = fs::path(relative).filename().string();
  if (relative == name && (name == "kelctl.$$$" || name == "install.tmp" || name == "kelmsg.$$$" || name == "setup.se$"))
    return true;
  return name.size() == 12 && name.starts_with(".copy.");
}

// A fresh directory in Base: the kernel's memory file system where there is one, for the boards
// (the runs sync every file they place, which costs nothing there), the temporary directory for
// the distributions, so that the members a run unpacks beside them are copied into the board.
std::string FreshRoot(bool in_memory = true) {
  std::error_code error;
  const fs::path base = in_memory && fs::is_directory("/dev/shm", error) ? fs::path("/dev/shm") : fs::temp_directory_path();
  for (int attempt = 0;; ++attempt) {
    const fs::path path = base / ("kelvane-lifecycle-" + std::to_string(getpid()) + "-" + std::to_string(attempt));
    if (fs::create_directory(path, error)) return path.string();
    if (attempt > 1000) throw std::runtime_error("cannot make a directory in " + base.string());
  }
}

// The paths whose entries differ between Before and After.
std::string Differences(const State& before, const State& after) {
  std::string text;
  for (const auto& [path, entry] : before)
    if (!after.count(path)) text += "gone: " + path + "\n";
    else if (after.at(path) != entry) text += "changed: " + path + "\n";
  for (const auto& [path, entry] : after)
    if (!before.count(path)) text += "new: " + path + "\n";
  return text;
}

// What one board has been through.
struct Board {
  std::string name;
  std::vector<State> seen;                           // its states after each completed step
  std::vector<std::pair<std::string, std::string>> notes;  // control file, line the sysop added
  std::vector<std::string> lines_added;                    // every line he added, kept or not
  std::map<std::string, std::string> own_files;      // the sysop's own files, with their bytes
  std::set<std::string> own_directories;
  std::set<std::string> deleted;  // installed files the sysop deleted: a rollback may bring them back or not
  bool hostile = false;  // its own files were edited by someone else since its last completed run
  bool half_made = false;  // a first installation into it started and never ended
  std::set<std::string> backups_of;  // the boards whose runs may have made the backups in its SETUPBAK
  // It holds backups of its own from before later runs, brought back by copies: they are its own,
  // so a rollback applies them, to a board they no longer describe.
  bool stale_backups = false;
  std::optional<State> kept_before_rollback;  // SETUPBAK/KEPT before a rollback that has not completed yet
};

struct Figures {
  int sequences = 0;
  int steps = 0;
  int kills = 0;
  std::map<std::string, int> faults;  // by family and invariant
};

class Lifecycle {
 public:
  Lifecycle(unsigned seed, const std::vector<Family>& families, Figures& figures)
      : random_(seed), seed_(seed), figures_(figures), root_(FreshRoot()), dists_(FreshRoot(false)) {
    for (const Family& family : families) on_[family.name] = family.on;
    for (const std::string& version : kReleases) reliability::WriteDistribution(Dist(version), LifecycleRelease(version));
    fs::create_directories(Sub("outside/vdir"));
    WriteFile(Sub("outside/target.txt"), "good");
    WriteFile(Sub("outside/secret"), "the shadow file");
    fs::permissions(Sub("outside/secret"), fs::perms::owner_read | fs::perms::owner_write);
    WriteFile(Sub("victim.txt"), "a file beside the boards");
    boards_.resize(2);
    boards_[0].name = "A";
    boards_[1].name = "B";
    for (Board& board : boards_) board.backups_of = {board.name};
  }
  ~Lifecycle() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
    fs::remove_all(dists_, ignored);
  }

  // Runs Steps random steps; false when an invariant failed (reported through gtest).
  bool Run(int steps) {
    ++figures_.sequences;
    for (int n = 0; n < steps; ++n) {
      Board& board = boards_[Pick(10) < 7 ? 0 : 1];
      if (!Step(board)) return false;
      ++figures_.steps;
    }
    return true;
  }

 private:
  std::string Sub(const std::string& relative) const { return root_ + testing_support::OnHost("/" + relative); }
  std::string Dest(const Board& board) const { return Sub(board.name); }
  std::string Dist(const std::string& version) const { return dists_ + testing_support::OnHost("/dist" + version); }
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(random_); }
  bool On(const std::string& family) const { return on_.at(family); }

  ProgramResult Setup(std::vector<std::string> args, const std::string& injection = "") {
    if (injection.empty()) return testing_support::RunProgram(SETUP_BINARY, args, root_, root_);
    // The sanitizers' leak check cannot stop a traced process.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> traced = {"-f", "-o", "/dev/null", "-E",
                                       std::string("ASAN_OPTIONS=") + (asan ? std::string(asan) + ":" : "") + "detect_leaks=0",
                                       "-e", injection, SETUP_BINARY};
    traced.insert(traced.end(), args.begin(), args.end());
    return testing_support::RunProgram(kStrace, traced, root_, root_);
  }

  // The release whose message file the board holds, or "".
  std::string Installed(const Board& board) const {
    const auto held = ReadFile(Dest(board) + testing_support::OnHost("/kelvane.msg"));
    for (const std::string& version : kReleases)
      if (held && *held == MessageFileOf(version)) return version;
    return "";
  }

  // The board as an installation, without the program's own records.
  State Installation(const Board& board) const {
    return testing_support::TreeState(Dest(board), {"setup.his", "SETUPBAK", "setup.sel", "setup.lck"});
  }

  // State without what the sysop did to it: his own files, the installed files he deleted, the
  // lines he added. A rollback rightly leaves what he did after the run it takes back, where that
  // run did not touch it.
  static State Comparable(State state, const Board& board) {
    for (auto it = state.begin(); it != state.end();) {
      // A killed run's temporary files are no part of any board: the next run removes them. Nor is
      // the update script a killed upgrade left, which the next upgrade places and removes.
      bool his = board.own_files.count(it->first) != 0 || board.deleted.count(it->first) != 0 ||
                 IsTemporaryName(it->first) || it->first == "KELVANE.UPD";
      for (const std::string& directory : board.own_directories) his = his || it->first.starts_with(directory);
      it = his ? state.erase(it) : std::next(it);
    }
    for (auto& [path, entry] : state)
      for (const std::string& line : board.lines_added)
        for (std::size_t at; (at = entry.find(line + "\r\n")) != std::string::npos;) entry.erase(at, line.size() + 2);
    return state;
  }

  // True when the board's record of its languages is one the program writes.
  bool ValidRecord(const Board& board) const {
    const std::string text = ReadFile(Dest(board) + testing_support::OnHost("/setup.sel")).value_or("");
    return testing_support::MatchesPattern(
        text, "doc=(english|russian)\nmsg=(english|russian|german)\nusers=(english|russian|german)(,(english|russian|german))*\n");
  }

  // True when the last run, killed, had ended first (the kill came while it pruned the backups or
  // wrote its history): its history line says so, the backup it made says it completed, or the
  // backup it rolled back is gone. Before is Everything before it.
  bool EndedBeforeItsKill(const Board& board, const State& before) const {
    std::istringstream lines(ReadFile(Dest(board) + testing_support::OnHost("/setup.his")).value_or(""));
    std::string last;
    for (std::string line; std::getline(lines, line);) last = line;
    if (last.find("\tcompleted\t") != std::string::npos || last.find("\twarnings\t") != std::string::npos) return true;
    const State now = Everything(board);
    for (const auto& [path, entry] : before)
      if (path.starts_with("SETUPBAK/") && path.ends_with("/manifest.txt") && !now.count(path)) return true;
    for (const auto& [path, entry] : now)
      if (path.starts_with("SETUPBAK/") && path.ends_with("/manifest.txt") && !before.count(path) &&
          entry.find("\ncompleted\n") != std::string::npos)
        return true;
    return false;
  }

  bool HoldsBackups(const Board& board) const {
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(Dest(board) + testing_support::OnHost("/SETUPBAK"), ignored))
      if (fs::exists(entry.path() / "manifest.txt")) return true;
    return false;
  }

  State KeptAside(const Board& board) const {
    return testing_support::TreeState(Dest(board) + testing_support::OnHost("/SETUPBAK/KEPT"));
  }

  static State WithoutTemporary(State state) {
    std::erase_if(state, [](const auto& entry) { return IsTemporaryName(entry.first); });
    return state;
  }

  // The board with everything in it but the history and the lock.
  State Everything(const Board& board) const { return testing_support::TreeState(Dest(board), {"setup.his", "setup.lck"}); }

  // Everything of the site but the board (and what a killed run may leave beside a distribution).
  State Outside(const Board& board) const {
    State state = testing_support::TreeState(root_, {board.name});
    for (const auto& [path, entry] : testing_support::TreeState(dists_))
      if (path.find("/TMP") == std::string::npos) state["(distributions)/" + path] = entry;
    return state;
  }

  // Reports the invariant that failed with the seed and the steps that led there; Detail is what
  // the last run said.
  bool Failed(const std::string& family, const std::string& invariant, const std::string& detail = "") {
    ++figures_.faults[family + ": " + invariant];
    std::string text = "seed " + std::to_string(seed_) + "\nsteps:\n";
    for (const std::string& step : steps_) text += "  " + step + "\n";
    ADD_FAILURE() << text << "invariant (" << family << "): " << invariant << "\n" << detail;
    return false;
  }

  bool Step(Board& board) {
    const State outside = Outside(board);
    const bool exists = fs::exists(Dest(board));
    if (board.stale_backups && !HoldsBackups(board)) board.stale_backups = false;
    std::vector<std::function<bool()>> choices;
    std::vector<std::string> families;
    auto offer = [&](const std::string& family, int weight, std::function<bool()> step) {
      if (!On(family)) return;
      for (int i = 0; i < weight; ++i) {
        choices.push_back(step);
        families.push_back(family);
      }
    };
    offer("new", exists ? 1 : 6, [&] { return NewInstallation(board, false); });
    if (!exists || board.half_made)
      offer("killed_first_installation", 3, [&] { return NewInstallation(board, false, KillPoint()); });
    if (exists) {
      offer("upgrade", 6, [&] { return Upgrade(board, false); });
      offer("same_release", 2, [&] { return Upgrade(board, true); });
      offer("overwrite", 2, [&] { return NewInstallation(board, true); });
      offer("rollback", 4, [&] { return Rollback(board); });
      offer("sysop_edits", 6, [&] { return SysopEdit(board); });
      offer("kill", 3, [&] { return KilledRun(board); });
      offer("copied_backup", 1, [&] { return CopyBackup(board); });
      offer("hostile_manifest", 1, [&] { return HostileManifest(board); });
      offer("hostile_history", 1, [&] { return HostileHistory(board); });
      offer("hostile_selection", 1, [&] { return HostileSelection(board); });
    }
    if (choices.empty()) return true;
    const int chosen = Pick(static_cast<int>(choices.size()));
    family_ = families[chosen];
    if (!choices[chosen]()) return false;
    if (Outside(board) != outside)
      return Failed(family_, "no file outside the destination changed", Differences(outside, Outside(board)));
    if (!SysopBytesKept(board) || !RollsBackToABoardThatWasThere(board)) return false;
    if (Outside(board) != outside)
      return Failed(family_, "no file outside the destination changed, rollbacks of it too",
                    Differences(outside, Outside(board)));
    return true;
  }

  // ---- the steps ----

  bool NewInstallation(Board& board, bool overwrite, const std::string& injection = "") {
    const std::string release = kReleases[Pick(static_cast<int>(kReleases.size()))];
    std::vector<std::string> args = {"--unattended", "--from", Dist(release), "--to", Dest(board)};
    if (overwrite) args.push_back("--overwrite-installation");
    steps_.push_back(board.name + ": new installation of " + release + (overwrite ? " over the board" : "") +
                     (injection.empty() ? "" : " killed at " + injection));
    const bool first = !fs::exists(Dest(board)) || board.half_made;
    // A history someone else edited may still hold only unfinished new installations: the board
    // is then rightly taken for the program's own half-made one.
    const bool maybe_half_made = fs::exists(Dest(board)) && board.hostile;
    const State before = Everything(board);
    const ProgramResult result = Setup(args, injection);
    // Killed after it ended (while it removed its temporary directory), it made a whole board.
    const bool ended = result.exit_status == kKilledStatus && EndedBeforeItsKill(board, before);
    if (first && !ended && result.exit_status != 0 && result.exit_status != 4 && result.exit_status != 1) {
      // Nothing was there before it, so the half-made board is one a later run's rollback returns.
      board.half_made = true;
      board.seen.push_back(Installation(board));
    }
    if (!overwrite && board.half_made && result.exit_status == 1)
      return Failed("killed_first_installation", "a first installation that never ended runs again", result.err);
    // Run again over its own half-made board, a new installation replaces as an overwrite does,
    // keeping what it replaces in its backup.
    if (!AfterRun(board, before, result, release, overwrite || first || maybe_half_made, !injection.empty())) return false;
    if (result.exit_status == 0 || result.exit_status == 4 || ended) board.half_made = false;
    return true;
  }

  bool Upgrade(Board& board, bool same_release, const std::string& injection = "") {
    const std::string installed = Installed(board);
    const auto at = std::find(kReleases.begin(), kReleases.end(), installed);
    std::string release;
    if (same_release) {
      if (installed.empty()) return true;
      release = installed;
    } else {
      const int from = at == kReleases.end() ? 0 : static_cast<int>(at - kReleases.begin()) + 1;
      if (from >= static_cast<int>(kReleases.size())) return true;
      const int reach = std::min(3, static_cast<int>(kReleases.size()) - from);
      release = kReleases[from + Pick(reach)];
    }
    const State before = Everything(board);
    steps_.push_back(board.name + ": upgrade from " + (installed.empty() ? "?" : installed) + " to " + release +
                     (injection.empty() ? "" : " killed at " + injection));
    const ProgramResult result = Setup({"--unattended", "--upgrade", "--from", Dist(release), "--to", Dest(board)}, injection);
    if (board.half_made && result.exit_status != 1 && result.exit_status != kKilledStatus)
      return Failed("killed_first_installation", "a first installation that never ended takes no upgrade",
                    "exit " + std::to_string(result.exit_status) + "\n" + result.out + result.err);
    if (!AfterRun(board, before, result, release, false, !injection.empty())) return false;
    if (!same_release || result.exit_status != 0) return true;
    // The script runs from the installed release's own block, whose changes the first run may
    // still have made; the same upgrade once more finds them all made.
    const State settled = Everything(board);
    steps_.push_back(board.name + ": upgrade from " + release + " to " + release + " again");
    const ProgramResult again = Setup({"--unattended", "--upgrade", "--from", Dist(release), "--to", Dest(board)});
    if (again.exit_status != 0 || Everything(board) != settled)
      return Failed("same_release", "the same upgrade run again leaves the board as it was, backups too",
                    "exit " + std::to_string(again.exit_status) + "\n" + again.out + again.err);
    return true;
  }

  bool Rollback(Board& board, const std::string& injection = "") {
    steps_.push_back(board.name + ": rollback" + (injection.empty() ? "" : " killed at " + injection));
    const State before = Installation(board);
    const State everything_before = Everything(board);
    const State kept_before = board.kept_before_rollback.value_or(KeptAside(board));
    const ProgramResult result = Setup({"--unattended", "--rollback", "--to", Dest(board)}, injection);
    const int status = result.exit_status;
    // A rollback that began gives back, or goes toward, the board that was there before the run it
    // takes back: this program's own half-made board, or a sysop's folder that a first installation
    // was made over, which leaves the same history. Its records cannot tell the two apart, so a new
    // installation there asks for --overwrite-installation.
    if (ReadFile(Dest(board) + testing_support::OnHost("/setup.his")).value_or("").find("\trollback\t") != std::string::npos)
      board.half_made = false;
    const std::string said = "exit " + std::to_string(status) + "\n" + result.out + result.err;
    if (!injection.empty() && status == kKilledStatus) {
      ++figures_.kills;
      if (EndedBeforeItsKill(board, everything_before)) {
        board.seen.push_back(Installation(board));
      } else {
        board.kept_before_rollback = kept_before;
      }
      return true;
    }
    if (status == 1) {
      if (WithoutTemporary(Installation(board)) != WithoutTemporary(before))
        return Failed(family_, "a refused rollback leaves the board as it was", said);
      return true;
    }
    if (status != 0 && status != 4)
      return board.hostile && status == 3 ? true : Failed(family_, "a rollback completes, warns or refuses", said);
    if ((status == 4) != (KeptAside(board) != kept_before))
      return Failed(family_, "a rollback ends with 4 exactly when it, or an attempt of it that was cut short, kept files aside", said);
    board.kept_before_rollback.reset();
    if (!board.stale_backups && !WasThere(board))
      return Failed(family_, "a rollback gives a board that was there before", said + Nearest(board));
    return Completed(board, "");
  }

  bool AfterRun(Board& board, const State& before, const ProgramResult& result, const std::string& release,
                bool overwrite, bool killed) {
    const int status = result.exit_status;
    const std::string said = "exit " + std::to_string(status) + "\n" + result.out + result.err;
    if (killed && status == kKilledStatus) {
      ++figures_.kills;
      if (overwrite) ForgetReplacedNotes(board);
      // Killed after it ended (while it pruned the backups): the board it left was there.
      if (EndedBeforeItsKill(board, before)) board.seen.push_back(Installation(board));
      return true;
    }
    if (status == 0 || status == 4) {
      if (Installed(board) != release) return Failed(family_, "a completed run leaves the release it installed", said);
      const auto main = ReadFile(Dest(board) + testing_support::OnHost("/MAIN.EXE"));
      if (main != reliability::ProgramText(release, 400))
        return Failed(family_, "a completed run leaves the release's programs", said);
      if (overwrite) ForgetReplacedNotes(board);
      return Completed(board, release);
    }
    // Without a valid record of the languages an upgrade asks for them (a usage error).
    if (status == 1 || (status == 2 && !ValidRecord(board)))
      return Everything(board) == before ? true : Failed(family_, "a refused run leaves the board as it was", said);
    if (status == 3 && board.hostile) return true;
    return Failed(family_, "a run completes, warns, refuses or fails for its own files' sake", said);
  }

  // A completed run: nothing temporary left, and its result is a board that was there.
  bool Completed(Board& board, const std::string& release) {
    for (const std::string& path : testing_support::ListTree(Dest(board)))
      if (IsTemporaryName(path)) return Failed(family_, "nothing temporary is left in the board", path);
    if (!release.empty())
      if (const auto left = testing_support::TempDirsLeftIn(Dist(release)); !left.empty())
        return Failed(family_, "nothing temporary is left beside the distribution", left.front());
    board.hostile = false;
    if (!release.empty()) board.kept_before_rollback.reset();
    board.seen.push_back(Installation(board));
    return true;
  }

  std::string KillPoint() {
    const auto& [call, calls] = kKillSyscalls[Pick(static_cast<int>(kKillSyscalls.size()))];
    return "inject=" + call + ":signal=KILL:when=" + std::to_string(1 + Pick(calls));
  }

  bool KilledRun(Board& board) {
    const std::string injection = KillPoint();
    switch (Pick(4)) {
      case 0: return NewInstallation(board, true, injection);
      case 1: return Rollback(board, injection);
      default: return Upgrade(board, false, injection);
    }
  }

  bool SysopEdit(Board& board) {
    const std::string dest = Dest(board);
    const std::string tag = std::to_string(figures_.steps) + "-" + std::to_string(Pick(100000));
    switch (Pick(5)) {
      case 0:
      case 1: {
        const std::string file = Pick(3) == 0 ? "SYSTEM.CTL" : "KELVANE.CTL";
        const auto text = ReadFile(dest + testing_support::OnHost("/" + file));
        if (!text) return true;
        const std::string line = "; the sysop's note " + tag;
        WriteFile(dest + testing_support::OnHost("/" + file), *text + line + "\r\n");
        board.notes.emplace_back(file, line);
        board.lines_added.push_back(line);
        steps_.push_back(board.name + ": the sysop adds a line to " + file);
        break;
      }
      case 2: {
        const std::vector<std::string> places = {"MYDOOR" + tag.substr(0, 3) + ".CFG", "MENUS/ENGLISH/MY" + tag.substr(0, 3) + ".MNU",
                                                 "MSGS/AREA" + tag.substr(0, 3) + "/1.MSG"};
        const std::string relative = places[Pick(static_cast<int>(places.size()))];
        if (relative.starts_with("MSGS/")) board.own_directories.insert("MSGS/");
        fs::create_directories(fs::path(dest + testing_support::OnHost("/" + relative)).parent_path());
        const std::string bytes = "the sysop's own file " + tag;
        WriteFile(dest + testing_support::OnHost("/" + relative), bytes);
        board.own_files[relative] = bytes;
        steps_.push_back(board.name + ": the sysop writes " + relative);
        break;
      }
      case 3: {
        std::vector<std::string> installed;
        for (const auto& [path, entry] : Comparable(Installation(board), board))
          if (!path.ends_with("/")) installed.push_back(path);
        if (installed.empty()) return true;
        const std::string victim = installed[Pick(static_cast<int>(installed.size()))];
        fs::remove(dest + testing_support::OnHost("/" + victim));
        std::erase_if(board.notes, [&](const auto& note) { return note.first == victim; });
        board.deleted.insert(victim);
        steps_.push_back(board.name + ": the sysop deletes " + victim);
        break;
      }
      default: {
        if (board.own_files.empty()) return true;
        auto it = board.own_files.begin();
        std::advance(it, Pick(static_cast<int>(board.own_files.size())));
        fs::remove(dest + testing_support::OnHost("/" + it->first));
        steps_.push_back(board.name + ": the sysop deletes his " + it->first);
        board.deleted.insert(it->first);
        board.own_files.erase(it);
        break;
      }
    }
    board.seen.push_back(Installation(board));
    return true;
  }

  bool CopyBackup(Board& board) {
    const Board& other = &board == &boards_[0] ? boards_[1] : boards_[0];
    const std::string from = Dest(other) + testing_support::OnHost("/SETUPBAK");
    if (!fs::exists(from)) return true;
    const std::string to = Dest(board) + testing_support::OnHost("/SETUPBAK");
    // What rollbacks kept aside goes with the backups the copy replaces, the sysop's bytes there too.
    const std::string in_board = Contents(Dest(board), false);
    std::erase_if(board.notes, [&](const auto& note) { return in_board.find(note.second) == std::string::npos; });
    std::erase_if(board.own_files, [&](const auto& file) { return in_board.find(file.second + "\n") == std::string::npos; });
    fs::remove_all(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    steps_.push_back(board.name + ": SETUPBAK is replaced by a copy of " + other.name + "'s");
    board.stale_backups = other.backups_of.count(board.name) != 0;
    board.backups_of = other.backups_of;
    board.backups_of.insert(board.name);
    // With its own backups gone, no rollback goes back beyond the board as it is now, also where a
    // killed run left it partly changed.
    board.seen.push_back(Installation(board));
    return true;
  }

  // Lines that name files outside the board, put into the newest manifest before its end.
  bool HostileManifest(Board& board) {
    const std::string root = Dest(board) + testing_support::OnHost("/SETUPBAK");
    std::vector<std::string> manifests;
    std::error_code ignored;
    for (const auto& entry : fs::directory_iterator(root, ignored))
      if (fs::exists(entry.path() / "manifest.txt")) manifests.push_back((entry.path() / "manifest.txt").string());
    if (manifests.empty()) return true;
    std::sort(manifests.begin(), manifests.end());
    const std::string manifest = manifests[Pick(static_cast<int>(manifests.size()))];
    std::string text = ReadFile(manifest).value_or("");
    const std::vector<std::string> lines = {"replaced ../outside/target.txt\n", "added ../victim.txt\n",
                                            "made ../outside/vdir\n", "added ../outside/secret\n",
                                            "added MENUS/../../victim.txt\n"};
    const std::string line = lines[Pick(static_cast<int>(lines.size()))];
    const std::size_t end = text.find("\nto ");
    text.insert(end == std::string::npos ? text.size() : end + 1, line);
    WriteFile(manifest, text);
    // What the "replaced" line would restore, where the manifest's name leads inside the backup.
    fs::create_directories(root + testing_support::OnHost("/outside"));
    WriteFile(root + testing_support::OnHost("/outside/target.txt"), "EVIL");
    steps_.push_back(board.name + ": " + fs::path(manifest).parent_path().filename().string() + "'s manifest gains " +
                     line.substr(0, line.size() - 1));
    board.hostile = true;
    return true;
  }

  bool HostileHistory(Board& board) {
    const std::string path = Dest(board) + testing_support::OnHost("/setup.his");
    std::string text = ReadFile(path).value_or("");
    const std::vector<std::string> edits = {"a line with a NUL", "a line naming another board", "cut short", "noise",
                                            "an unfinished new installation"};
    const int edit = Pick(static_cast<int>(edits.size()));
    switch (edit) {
      case 0: text += std::string("2027-01-01 00:00:00\tupgrade\t1.50\t1.61\t\0x\tcompleted\t1\t0\t0\n", 47); break;
      case 1: text += "2027-01-01 00:00:00\tnew\t\t1.50\t../../outside\tcompleted\t0\t0\t0\n"; break;
      case 2: text = text.substr(0, text.size() / 2); break;
      case 3: text = std::string(300, '\t') + "\n\n\r\x01\xff\n"; break;
      default: text += "2027-01-01 00:00:00\tnew\t\t\t" + Dist("1.50") + "\tstarted\t0\t0\t0\n"; break;
    }
    WriteFile(path, text);
    steps_.push_back(board.name + ": setup.his gets " + edits[edit]);
    board.hostile = true;
    // A history that no longer holds only unfinished new installations makes no half-made board.
    if (edit != 4) board.half_made = false;
    return true;
  }

  bool HostileSelection(Board& board) {
    const std::vector<std::string> records = {"doc=../../outside\nmsg=english\nusers=english\n",
                                              "doc=english\nmsg=german\nusers=\n",
                                              std::string("doc=english\0\nmsg=russian\nusers=russian\n", 40),
                                              std::string(5000, 'x') + "\n", "msg=klingon\n"};
    const int record = Pick(static_cast<int>(records.size()));
    WriteFile(Dest(board) + testing_support::OnHost("/setup.sel"), records[record]);
    steps_.push_back(board.name + ": setup.sel is replaced by record " + std::to_string(record));
    board.hostile = true;
    // Where no run is recorded yet, a record of languages is all there is of a board.
    if (!fs::exists(Dest(board) + testing_support::OnHost("/setup.his"))) board.half_made = false;
    return true;
  }

  // ---- the invariants ----

  // Lines the sysop added to control files that a new installation replaced are in its backup;
  // he asked for the replacement, so they are no longer his to keep in the board.
  void ForgetReplacedNotes(Board& board) {
    const std::string contents = Contents(Dest(board) + testing_support::OnHost("/SETUPBAK"));
    std::erase_if(board.notes, [&](const auto& note) {
      return Contents(Dest(board), false).find(note.second) == std::string::npos && contents.find(note.second) != std::string::npos;
    });
  }

  // Every file below Root, one after the other; without SETUPBAK unless Backups.
  static std::string Contents(const std::string& root, bool backups = true) {
    std::string all;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(root, ignored); it != fs::recursive_directory_iterator();
         it.increment(ignored)) {
      if (!backups && it.depth() == 0 && it->path().filename() == "SETUPBAK") {
        it.disable_recursion_pending();
        continue;
      }
      if (it->is_regular_file(ignored)) all += ReadFile(it->path().string()).value_or("") + "\n";
    }
    return all;
  }

  bool SysopBytesKept(const Board& board) {
    const std::string board_files = Contents(Dest(board), false);
    const std::string kept = Contents(Dest(board) + testing_support::OnHost("/SETUPBAK/KEPT"));
    for (const auto& [file, line] : board.notes)
      if (board_files.find(line) == std::string::npos && kept.find(line) == std::string::npos)
        return Failed(family_, "every byte the sysop wrote is in the board or in SETUPBAK/KEPT", file + ": " + line);
    for (const auto& [file, bytes] : board.own_files)
      if (board_files.find(bytes + "\n") == std::string::npos && kept.find(bytes + "\n") == std::string::npos)
        return Failed(family_, "every byte the sysop wrote is in the board or in SETUPBAK/KEPT", file);
    return true;
  }

  bool WasThere(const Board& board) const {
    const State now = Comparable(Installation(board), board);
    return std::any_of(board.seen.begin(), board.seen.end(),
                       [&](const State& state) { return Comparable(state, board) == now; });
  }

  // How the board differs from the state it was in that it is nearest to.
  std::string Nearest(const Board& board) const {
    const State now = Comparable(Installation(board), board);
    std::string nearest;
    for (const State& state : board.seen) {
      const std::string differences = Differences(Comparable(state, board), now);
      if (nearest.empty() || differences.size() < nearest.size()) nearest = differences;
    }
    return "nearest board that was there:\n" + nearest;
  }

  // Rolls the board back as far as its history allows, on the board itself, and puts it back.
  bool RollsBackToABoardThatWasThere(const Board& board) {
    if (!fs::exists(Dest(board))) return true;
    const std::string stash = Sub("stash");
    fs::remove_all(stash);
    fs::copy(Dest(board), stash, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
    bool held = true;
    std::string chain;
    for (int n = 0; n < 8 && held; ++n) {
      const State kept_before = n == 0 ? board.kept_before_rollback.value_or(KeptAside(board)) : KeptAside(board);
      const ProgramResult result = Setup({"--unattended", "--rollback", "--to", Dest(board)});
      chain += " " + std::to_string(result.exit_status);
      if (result.exit_status == 1) break;
      if ((result.exit_status == 4) != (KeptAside(board) != kept_before)) {
        held = Failed(family_, "a rollback ends with 4 exactly when it, or an attempt of it that was cut short, kept files aside",
                      "exits" + chain + "\n" + result.out + result.err);
        break;
      }
      if (result.exit_status != 0 && result.exit_status != 4) {
        held = board.hostile && result.exit_status == 3
                   ? true
                   : Failed(family_, "rolling back as far as the history allows completes each rollback",
                                     "exits" + chain + "\n" + result.out + result.err);
        break;
      }
      if (!board.stale_backups && !WasThere(board))
        held = Failed(family_, "rolling back as far as the history allows gives a board that was there before",
                      "exits" + chain + "\n" + result.out + result.err + Nearest(board));
    }
    fs::remove_all(Dest(board));
    fs::rename(stash, Dest(board));
    return held;
  }

  std::mt19937 random_;
  unsigned seed_;
  Figures& figures_;
  std::string root_;
  std::string dists_;
  std::map<std::string, bool> on_;
  std::vector<Board> boards_;
  std::vector<std::string> steps_;
  std::string family_;
};

bool StraceWorks() {
  if (access(kStrace, X_OK) != 0) return false;
  const std::string root = FreshRoot();
  const ProgramResult trial = testing_support::RunProgram(kStrace, {"-o", "/dev/null", "/bin/true"}, root, root);
  fs::remove_all(root);
  return trial.exit_status == 0;
}

// The scratch root of one case: the releases' distributions in it, the program and strace run
// there, and all of it removed when the case ends. As reliability::Site, but in FreshRoot's memory
// file system, as the sequences' boards are: the cases kill runs that sync every file they place.
class CaseSite {
 public:
  explicit CaseSite(const std::vector<std::string>& releases) : root_(FreshRoot()) {
    for (const std::string& version : releases) reliability::WriteDistribution(Sub("dist" + version), LifecycleRelease(version));
  }
  CaseSite(const CaseSite&) = delete;
  CaseSite& operator=(const CaseSite&) = delete;
  ~CaseSite() { fs::remove_all(root_); }

  std::string Sub(const std::string& relative) const { return root_ + testing_support::OnHost("/" + relative); }
  ProgramResult Setup(const std::vector<std::string>& args) const {
    return testing_support::RunProgram(SETUP_BINARY, args, root_, root_);
  }
  ProgramResult Traced(const std::vector<std::string>& args) const {
    return testing_support::RunProgram(kStrace, args, root_, root_);
  }

 private:
  std::string root_;
};

unsigned Setting(const char* name, unsigned fallback) {
  const char* value = std::getenv(name);
  return value && *value ? static_cast<unsigned>(std::stoul(value)) : fallback;
}

std::string Report(const Figures& figures) {
  std::string text = std::to_string(figures.sequences) + " sequences, " + std::to_string(figures.steps) + " steps, " +
                     std::to_string(figures.kills) + " runs killed, ";
  int faults = 0;
  for (const auto& [what, count] : figures.faults) faults += count;
  text += std::to_string(faults) + " faults";
  for (const auto& [what, count] : figures.faults) text += "\n  " + std::to_string(count) + "  " + what;
  return text;
}

void RunSequences(unsigned first_seed, unsigned count, int max_steps) {
  std::vector<Family> families = ConfiguredFamilies();
  const bool traced = StraceWorks();
  for (Family& family : families) {
    if (family.name.starts_with("kill") && !traced) family.on = false;
    if (!family.on) std::printf("family %s is off: %s\n", family.name.c_str(),
                                family.off_because.empty() ? "switched off" : ("waits for: " + family.off_because).c_str());
  }
  Figures figures;
  for (unsigned seed = first_seed; seed < first_seed + count; ++seed) {
    Lifecycle lifecycle(seed, families, figures);
    std::mt19937 lengths(seed);
    lifecycle.Run(3 + static_cast<int>(lengths() % static_cast<unsigned>(max_steps - 2)));
  }
  std::printf("%s\n", Report(figures).c_str());
  testing::Test::RecordProperty("sequences", figures.sequences);
  testing::Test::RecordProperty("steps", figures.steps);
}

// A case the sequences found: a rollback killed right after it moved the sysop's edited control
// file aside; the attempt that completes it names that file and ends with 4, and so does the
// history.
TEST(LifecycleCaseTest, ARollbackKilledAfterItKeptAFileAsideWarnsWhenItIsCompleted) {
  if (!StraceWorks()) GTEST_SKIP() << "the rollback is killed through strace's fault injection, which cannot trace here";
  reliability::Site site;
  reliability::WriteDistribution(site.Sub("dist150"), LifecycleRelease("1.50"));
  reliability::WriteDistribution(site.Sub("dist161"), LifecycleRelease("1.61"));
  const std::string board = site.Sub("board");
  ASSERT_EQ(site.Run(SETUP_BINARY, site.UnattendedArgs("dist150", "board", false)).exit_status, 0);
  ASSERT_EQ(site.Run(SETUP_BINARY, site.UnattendedArgs("dist161", "board", true)).exit_status, 0);
  const std::string main = board + testing_support::OnHost("/KELVANE.CTL");
  WriteFile(main, ReadFile(main).value_or("") + "; the sysop's own line\r\n");
  fs::copy(board, site.Sub("upgraded"), fs::copy_options::recursive);
  const std::vector<std::string> rollback = {"--unattended", "--rollback", "--to", board};

  // A rename of the rollback keeps the edited file aside; the kill comes at one of the next.
  bool kept_then_killed = false;
  for (int n = 1; n <= 4 * 3 && !kept_then_killed; ++n) {
    const char* call = n % 3 == 0 ? "rename" : n % 3 == 1 ? "renameat" : "renameat2";
    fs::remove_all(board);
    fs::copy(site.Sub("upgraded"), board, fs::copy_options::recursive);
    std::vector<std::string> traced = {"-f", "-o", "/dev/null", "-e",
                                       std::string("inject=") + call + ":signal=KILL:when=" + std::to_string(1 + n / 3),
                                       SETUP_BINARY};
    traced.insert(traced.end(), rollback.begin(), rollback.end());
    const ProgramResult killed = site.Run(kStrace, traced);
    bool kept = false;
    std::error_code ignored;
    for (auto it = fs::recursive_directory_iterator(board + testing_support::OnHost("/SETUPBAK/KEPT"), ignored);
         it != fs::recursive_directory_iterator(); it.increment(ignored))
      kept = kept || it->path().filename() == "KELVANE.CTL";
    kept_then_killed = killed.exit_status == kKilledStatus && kept && fs::exists(board + testing_support::OnHost("/SETUPBAK/1"));
  }
  ASSERT_TRUE(kept_then_killed) << "no kill came between the file kept aside and the rest of the rollback";

  const ProgramResult completed = site.Run(SETUP_BINARY, rollback);
  EXPECT_EQ(completed.exit_status, 4) << completed.out << completed.err;
  EXPECT_NE(completed.err.find("1 file was changed or added after the run that was rolled back"), std::string::npos)
      << completed.err;
  EXPECT_NE(completed.err.find("\n  " + main + "\n"), std::string::npos) << completed.err;
  const ProgramResult history = site.Run(SETUP_BINARY, {"--history", "--to", board});
  EXPECT_TRUE(testing_support::ContainsPattern(history.out, "rollback  1.61  1.50  warnings +[0-9]+ +0 +1  ")) << history.out;
}

// A case the sequences found: an upgrade killed while it pruned the older backups left one whose
// manifest named files it no longer held, and rolling back as far as the history allowed ended
// in a failure. Killed at each removal of the pruning, the older backups are whole or gone, and
// the rollbacks that follow complete.
TEST(LifecycleCaseTest, APruningKilledAnywhereLeavesNoBackupThatLacksItsFiles) {
  if (!StraceWorks()) GTEST_SKIP() << "the upgrade is killed through strace's fault injection, which cannot trace here";
  const CaseSite site(kReleases);
  const std::string board = site.Sub("board");
  ASSERT_EQ(site.Setup({"--unattended", "--from", site.Sub("dist1.50"), "--to", board}).exit_status, 0);
  for (const char* version : {"1.60", "1.61"})
    ASSERT_EQ(site.Setup({"--unattended", "--upgrade", "--from", site.Sub(std::string("dist") + version), "--to", board}).exit_status, 0);
  fs::copy(board, site.Sub("before"), fs::copy_options::recursive);
  const std::vector<std::string> upgrade = {SETUP_BINARY, "--unattended", "--upgrade", "--from", site.Sub("dist1.62"),
                                            "--to", board, "--keep-backups", "1"};

  int pruned = 0;
  for (const char* call : {"unlink", "unlinkat", "rmdir"}) {
    for (int n = 1;; ++n) {
      SCOPED_TRACE(std::string("killed at ") + call + " #" + std::to_string(n));
      fs::remove_all(board);
      fs::copy(site.Sub("before"), board, fs::copy_options::recursive);
      std::vector<std::string> traced = {"-f", "-o", "/dev/null", "-e",
                                         "inject=" + std::string(call) + ":signal=KILL:when=" + std::to_string(n)};
      traced.insert(traced.end(), upgrade.begin(), upgrade.end());
      if (site.Traced(traced).exit_status != kKilledStatus) break;
      for (const char* older : {"1", "2"}) {
        const std::string backup = board + testing_support::OnHost("/SETUPBAK/") + older;
        const auto manifest = ReadFile(backup + testing_support::OnHost("/manifest.txt"));
        pruned += fs::exists(backup) && !manifest;
        std::istringstream lines(manifest.value_or(""));
        for (std::string line; std::getline(lines, line);) {
          if (line.starts_with("replaced ")) {
            EXPECT_TRUE(fs::exists(backup + testing_support::OnHost("/" + line.substr(9)))) << backup << " lacks " << line;
          }
        }
      }
      for (int rollbacks = 0; rollbacks < 5; ++rollbacks) {
        const ProgramResult rolled_back = site.Setup({"--unattended", "--rollback", "--to", board});
        if (rolled_back.exit_status == 1) break;
        EXPECT_TRUE(rolled_back.exit_status == 0 || rolled_back.exit_status == 4) << rolled_back.out << rolled_back.err;
      }
      if (testing::Test::HasFailure()) break;
    }
  }
  EXPECT_GT(pruned, 0) << "no kill came in the middle of a pruning";
}

// A case the sequences found: a new installation over a board, killed right after it placed a
// control file, whose manifest did not yet say what the run had left in it; the sysop then edited
// that file, and the rollback put the old one back over his edit. Killed at each rename of the
// run, the rollback after the sysop's edit keeps his line, in the board or in SETUPBAK/KEPT, and
// ends with 4 exactly when it kept a file aside.
TEST(LifecycleCaseTest, AnEditAfterAKilledNewInstallationOverABoardOutlivesItsRollback) {
  if (!StraceWorks()) GTEST_SKIP() << "the new installation is killed through strace's fault injection, which cannot trace here";
  const CaseSite site({"1.61", "1.62"});
  const std::string board = site.Sub("board");
  ASSERT_EQ(site.Setup({"--unattended", "--from", site.Sub("dist1.62"), "--to", board}).exit_status, 0);
  fs::copy(board, site.Sub("installed"), fs::copy_options::recursive);
  const std::string main = board + testing_support::OnHost("/KELVANE.CTL");
  const std::string line = "; the sysop's own line";

  int edited_after_placement = 0;
  for (int n = 1;; ++n) {
    SCOPED_TRACE("killed at rename #" + std::to_string(n));
    fs::remove_all(board);
    fs::copy(site.Sub("installed"), board, fs::copy_options::recursive);
    const std::vector<std::string> traced = {"-f", "-o", "/dev/null", "-e", "inject=rename:signal=KILL:when=" + std::to_string(n),
                                             SETUP_BINARY, "--unattended", "--from", site.Sub("dist1.61"), "--to", board,
                                             "--overwrite-installation"};
    if (site.Traced(traced).exit_status != kKilledStatus) break;
    const auto placed = ReadFile(main);
    if (!placed) continue;
    edited_after_placement += *placed != ReadFile(site.Sub("installed") + testing_support::OnHost("/KELVANE.CTL"));
    WriteFile(main, *placed + line + "\r\n");
    const std::string kept = board + testing_support::OnHost("/SETUPBAK/KEPT");
    const State kept_before = testing_support::TreeState(kept);
    const ProgramResult rolled_back = site.Setup({"--unattended", "--rollback", "--to", board});
    ASSERT_TRUE(rolled_back.exit_status == 0 || rolled_back.exit_status == 4) << rolled_back.out << rolled_back.err;
    EXPECT_EQ(rolled_back.exit_status == 4, testing_support::TreeState(kept) != kept_before) << rolled_back.err;
    std::string held = ReadFile(main).value_or("");
    for (const std::string& path : fs::exists(kept) ? testing_support::ListTree(kept) : std::vector<std::string>{})
      held += ReadFile(kept + testing_support::OnHost("/" + path)).value_or("");
    EXPECT_NE(held.find(line), std::string::npos) << rolled_back.out << rolled_back.err;
    if (testing::Test::HasFailure()) break;
  }
  EXPECT_GT(edited_after_placement, 0) << "no kill came after the control file was placed";
}

// A case the sequences found: a history that held the board's identity and no run yet (there a
// rollback had given it, which no refused rollback does any longer; a first installation killed
// between its identity and its first history line leaves the same), then a record of the
// languages that the program never wrote; the new installation run again was refused as one over
// a board of an unknown release. Nothing there is the sysop's: it runs, and writes its own record.
TEST(LifecycleCaseTest, AFirstInstallationKilledBeforeItsHistoryRecordedItRunsAgainOverAForeignRecord) {
  if (!StraceWorks()) GTEST_SKIP() << "the new installation is killed through strace's fault injection, which cannot trace here";
  const CaseSite site({"1.62"});
  const std::string board = site.Sub("board");
  const std::vector<std::string> install = {"--unattended", "--from", site.Sub("dist1.62"), "--to", board};
  const std::string history = board + testing_support::OnHost("/setup.his");

  bool killed_before_its_record = false;
  for (int n = 1; n <= 40 && !killed_before_its_record; ++n) {
    fs::remove_all(board);
    std::vector<std::string> traced = {"-f", "-o", "/dev/null", "-e", "inject=write:signal=KILL:when=" + std::to_string(n),
                                       SETUP_BINARY};
    traced.insert(traced.end(), install.begin(), install.end());
    if (site.Traced(traced).exit_status != kKilledStatus) break;
    const std::string text = ReadFile(history).value_or("");
    killed_before_its_record = text.starts_with("identity\t") && text.find("\tnew\t") == std::string::npos;
  }
  ASSERT_TRUE(killed_before_its_record) << "no kill came between the identity and the history's first run";
  WriteFile(board + testing_support::OnHost("/setup.sel"), "doc=english\nmsg=german\nusers=\n");

  const ProgramResult again = site.Setup(install);
  EXPECT_EQ(again.exit_status, 0) << again.out << again.err;
  EXPECT_EQ(ReadFile(board + testing_support::OnHost("/kelvane.msg")), MessageFileOf("1.62"));
  EXPECT_TRUE(testing_support::MatchesPattern(ReadFile(board + testing_support::OnHost("/setup.sel")).value_or(""),
                                              "doc=english\nmsg=english\nusers=[a-z,]+\n"));
}

// A case the sequences found: two first installations killed one after the other, then the
// rollback of the second, which gave back what the first had left. The history now holds a
// rollback, as it does where a first installation over a sysop's folder was rolled back, so the
// board is no longer taken for this program's own half-made one: a new installation without
// --overwrite-installation is refused and touches nothing, and with it runs and keeps the sysop's
// edit in its backup.
TEST(LifecycleCaseTest, AHalfMadeBoardGivenBackByARollbackTakesANewInstallationOnlyAsAnOverwrite) {
  if (!StraceWorks()) GTEST_SKIP() << "the new installations are killed through strace's fault injection, which cannot trace here";
  const CaseSite site({"1.50", "1.62"});
  const std::string board = site.Sub("board");
  auto in_board = [&board](const std::string& name) { return board + testing_support::OnHost("/" + name); };
  // Killed at the first rename after which Done holds.
  auto kill_when = [&](const std::string& version, const std::function<bool()>& done) {
    const State before = testing_support::TreeState(board);
    for (int n = 1; n <= 200; ++n) {
      fs::remove_all(board);
      for (const auto& [path, entry] : before)
        if (path.ends_with("/")) fs::create_directories(in_board(path));
      for (const auto& [path, entry] : before)
        if (!path.ends_with("/")) fs::copy_file(site.Sub("saved/" + path), in_board(path));
      const ProgramResult killed =
          site.Traced({"-f", "-o", "/dev/null", "-e", "inject=rename:signal=KILL:when=" + std::to_string(n),
                       SETUP_BINARY, "--unattended", "--from", site.Sub("dist" + version), "--to", board});
      if (killed.exit_status != kKilledStatus) return false;
      if (done()) return true;
    }
    return false;
  };
  auto save = [&] {
    fs::remove_all(site.Sub("saved"));
    if (fs::exists(board)) fs::copy(board, site.Sub("saved"), fs::copy_options::recursive);
  };
  save();
  ASSERT_TRUE(kill_when("1.62", [&] { return fs::exists(in_board("KELVANE.CTL")) && fs::exists(in_board("kelvane.msg")); }));
  save();
  ASSERT_TRUE(kill_when("1.50", [&] {
    return ReadFile(in_board("SETUPBAK/1/manifest.txt")).value_or("").find("\nreplaced ") != std::string::npos;
  }));
  const ProgramResult rolled_back = site.Setup({"--unattended", "--rollback", "--to", board});
  ASSERT_TRUE(rolled_back.exit_status == 0 || rolled_back.exit_status == 4) << rolled_back.out << rolled_back.err;
  const std::string line = "; the sysop's own line";
  WriteFile(in_board("KELVANE.CTL"), ReadFile(in_board("KELVANE.CTL")).value_or("") + line + "\r\n");

  const State edited = testing_support::TreeState(board);
  const std::vector<std::string> install = {"--unattended", "--from", site.Sub("dist1.62"), "--to", board};
  const ProgramResult refused = site.Setup(install);
  EXPECT_EQ(refused.exit_status, 1) << refused.out << refused.err;
  EXPECT_NE(refused.err.find("--overwrite-installation"), std::string::npos) << refused.err;
  EXPECT_EQ(testing_support::TreeState(board), edited);
  std::vector<std::string> overwrite = install;
  overwrite.push_back("--overwrite-installation");
  const ProgramResult replaced = site.Setup(overwrite);
  EXPECT_EQ(replaced.exit_status, 0) << replaced.out << replaced.err;
  std::string backups;
  for (const std::string& path : testing_support::ListTree(in_board("SETUPBAK")))
    backups += ReadFile(in_board("SETUPBAK/" + path)).value_or("");
  EXPECT_NE(backups.find(line), std::string::npos) << "the sysop's edit is in the overwrite's backup";
}

// A case the sequences found: a board's backups copied away, a new installation over the board,
// and the copy put back. They are the board's own, made by its runs, so a rollback applies them
// although the board changed since: what it would discard of the later run is kept aside.
TEST(LifecycleCaseTest, ABoardsOwnBackupsCopiedAwayAndBackAreItsOwn) {
  const CaseSite site({"1.61", "1.62"});
  const std::string board = site.Sub("board");
  const std::string backups = board + testing_support::OnHost("/SETUPBAK");
  ASSERT_EQ(site.Setup({"--unattended", "--from", site.Sub("dist1.61"), "--to", board}).exit_status, 0);
  ASSERT_EQ(site.Setup({"--unattended", "--upgrade", "--from", site.Sub("dist1.62"), "--to", board}).exit_status, 0);
  fs::copy(backups, site.Sub("copied"), fs::copy_options::recursive);
  ASSERT_EQ(site.Setup({"--unattended", "--from", site.Sub("dist1.62"), "--to", board, "--overwrite-installation"}).exit_status, 0);
  fs::remove_all(backups);
  fs::copy(site.Sub("copied"), backups, fs::copy_options::recursive);

  const ProgramResult rolled_back = site.Setup({"--unattended", "--rollback", "--to", board});
  EXPECT_TRUE(rolled_back.exit_status == 0 || rolled_back.exit_status == 4) << rolled_back.out << rolled_back.err;
  EXPECT_NE(rolled_back.out.find("Rolling back the upgrade from 1.61 to 1.62"), std::string::npos) << rolled_back.out;
  EXPECT_EQ(ReadFile(board + testing_support::OnHost("/kelvane.msg")), MessageFileOf("1.61"));
  EXPECT_EQ(rolled_back.exit_status == 4, fs::exists(backups + testing_support::OnHost("/KEPT"))) << rolled_back.err;
}

// A case the sequences found: an upgrade killed part-way, its backup then replaced by a copy of
// another board's. The way back beyond the board as the kill left it is gone with that backup; an
// upgrade over it runs, and its rollback gives back that board, but for the temporary files and
// the update script the killed upgrade left, which the next upgrade removes.
TEST(LifecycleCaseTest, AnUpgradeOverAKilledOneWhoseBackupWasReplacedRollsBackToTheBoardItFound) {
  if (!StraceWorks()) GTEST_SKIP() << "the upgrade is killed through strace's fault injection, which cannot trace here";
  const CaseSite site({"1.50", "1.61", "1.62"});
  const std::string board = site.Sub("board");
  const std::string other = site.Sub("other");
  auto in_board = [&board](const std::string& name) { return board + testing_support::OnHost("/" + name); };
  ASSERT_EQ(site.Setup({"--unattended", "--from", site.Sub("dist1.50"), "--to", other}).exit_status, 0);
  ASSERT_EQ(site.Setup({"--unattended", "--upgrade", "--from", site.Sub("dist1.62"), "--to", other}).exit_status, 0);
  ASSERT_EQ(site.Setup({"--unattended", "--from", site.Sub("dist1.61"), "--to", board}).exit_status, 0);
  fs::copy(board, site.Sub("installed"), fs::copy_options::recursive);
  const auto rus = ReadFile(in_board("KELVANE.RUS"));

  // Killed once it replaced a file, before the new release's message file took its place.
  bool partly = false;
  for (int n = 1; n <= 60 && !partly; ++n) {
    fs::remove_all(board);
    fs::copy(site.Sub("installed"), board, fs::copy_options::recursive);
    const ProgramResult killed =
        site.Traced({"-f", "-o", "/dev/null", "-e", "inject=rename:signal=KILL:when=" + std::to_string(n),
                     SETUP_BINARY, "--unattended", "--upgrade", "--from", site.Sub("dist1.62"), "--to", board});
    if (killed.exit_status != kKilledStatus) break;
    partly = ReadFile(in_board("KELVANE.RUS")) != rus && ReadFile(in_board("kelvane.msg")) == MessageFileOf("1.61");
  }
  ASSERT_TRUE(partly) << "no kill came between the first replaced file and the message file";
  fs::remove_all(in_board("SETUPBAK"));
  fs::copy(other + testing_support::OnHost("/SETUPBAK"), in_board("SETUPBAK"), fs::copy_options::recursive);
  const std::set<std::string> records = {"setup.his", "SETUPBAK", "setup.sel", "setup.lck", "KELVANE.UPD"};
  // What the killed upgrade left of its temporary files, the next run removes.
  State found = testing_support::TreeState(board, records);
  std::erase_if(found, [](const auto& entry) { return IsTemporaryName(entry.first); });

  const ProgramResult upgraded = site.Setup({"--unattended", "--upgrade", "--from", site.Sub("dist1.61"), "--to", board});
  ASSERT_EQ(upgraded.exit_status, 0) << upgraded.out << upgraded.err;
  const ProgramResult rolled_back = site.Setup({"--unattended", "--rollback", "--to", board});
  EXPECT_TRUE(rolled_back.exit_status == 0 || rolled_back.exit_status == 4) << rolled_back.out << rolled_back.err;
  const State now = testing_support::TreeState(board, records);
  EXPECT_TRUE(now == found) << Differences(found, now) << rolled_back.out << rolled_back.err;
}

// The short run, in blocks that run side by side.
class LifecycleTest : public testing::TestWithParam<unsigned> {};

TEST_P(LifecycleTest, RandomSequencesKeepTheInvariants) {
  constexpr unsigned kPerBlock = 10;
  RunSequences(Setting("LIFECYCLE_SEED", 1) + GetParam() * kPerBlock, kPerBlock, 9);
}

INSTANTIATE_TEST_SUITE_P(Blocks, LifecycleTest, testing::Range(0u, 5u));

// The long run, by hand: LIFECYCLE_SEQUENCES=2000 (and LIFECYCLE_SEED) say how many from where.
TEST(LifecycleLongTest, ManyRandomSequencesKeepTheInvariants) {
  const unsigned count = Setting("LIFECYCLE_SEQUENCES", 0);
  if (count == 0) GTEST_SKIP() << "the long run is made by hand: set LIFECYCLE_SEQUENCES";
  RunSequences(Setting("LIFECYCLE_SEED", 1000), count, 14);
}

}  // namespace
