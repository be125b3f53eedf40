/*
 * Finds out how a board upgraded from an older release differs from a new installation of the
 * newer one. PathChecker::Run installs the older release in a scratch directory, replays the
 * update script on a copy of its control files, upgrades the board, makes a fresh one beside it
 * and compares the two; last it compares the other languages' variants without installing them.
 * Each step needs the results of the one before, so a failed run or a script that does not carry
 * the release ends the check early. Findings, summary lines and a stop by signal all collect in
 * result_, which Run hands out.
 */
#include "distribution_check/upgrade_path_check.h"

#include <algorithm>
#include <set>

#include "controlfiles/dos_text.h"
#include "controlfiles/installed_version.h"
#include "distribution_check/board_control_files.h"
#include "distribution_check/control_file_outline.h"
#include "distribution_check/instruction_replay.h"
#include "distribution_check/language_variants.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/text_encoding.h"
#include "installation/distribution_archives.h"
#include "installation/languages.h"
#include "zip/zip_inspection.h"
#include "progress/interruption.h"
#include "progress/scratch_directory.h"
#include "support/text_utils.h"

namespace {

// The name findings are reported under; the script itself is read through kBaseArchive in
// CheckInstructions.
constexpr std::string_view kScriptFile = "KBASE.ZIP/kelvane.upd";
// 64 MiB, or 67,108,864 bytes, given to ReadArchiveMember as the limit for the script.
constexpr std::uint64_t kMaxScriptSize = 64 * 1024 * 1024;
// The first line of the stamp that a new installation writes: the two boards differ there, and
// in the settings' values, by when and where they were installed, not by their releases.
constexpr std::string_view kStampStart = "; == This config file was modified by Kelvane install program";

// Names and versions from control files and script are CP866, the findings UTF-8; comparisons are
// made on the CP866 text, before this conversion.
std::string Shown(std::string_view cp866) { return Cp866ToUtf8(cp866); }

// The lines of a control file with the settings' values and the stamp left out.
std::vector<std::string> WithoutSettings(std::string_view bytes) {
  std::vector<std::string> lines;
  for (const std::string& line : SplitDosLines(bytes)) {
    // The whole stamp line is dropped, so a board with the stamp and one without it still compare
    // equal.
    if (line.starts_with(kStampStart)) continue;
    const std::string key = UpperStr(GetWord(1, line, kSpaceOnly));
    // A line of the settings form shrinks to its upper-cased key. Different values then compare
    // equal, while a missing or moved key still shows; other lines are kept whole, comments
    // included.
    lines.push_back(IsSettingsFormKey(key) ? key : line);
  }
  return lines;
}

// Gives one line of text for a finding: messages are joined with "; " and line breaks within them
// become spaces. A run that showed nothing is described by its exit status, so the finding is
// never without a reason.
std::string RunFailure(const ScratchRunResult& result) {
  std::string text;
  for (const std::string& message : result.messages) text += (text.empty() ? "" : "; ") + message;
  for (char& c : text)
    if (c == '\n') c = ' ';
  return text.empty() ? "exit status " + std::to_string(result.status) : text;
}

// Made for a single Run: the result is moved out at the end, and the directories in the scratch
// directory have fixed names.
class PathChecker {
 public:
  PathChecker(std::string_view new_dir, std::string_view old_dir, const ScratchRun& run)
      : new_dir_(new_dir), old_dir_(old_dir), run_(run) {}

  UpgradePathCheck Run() {
    if (scratch_.Path().empty()) {
      Add(old_dir_, 0, CheckFinding::kError, "cannot make a scratch directory in " + host::SystemTempDirectory());
      // A member is not moved implicitly by a return, so without std::move the findings would be
      // copied.
      return std::move(result_);
    }
    // "upgraded" is used twice, first for the older release and then for the upgrade on top of it;
    // "fresh" gets the newer release only, and "replay" holds just control files.
    const std::string upgraded = host::Join(scratch_.Path(), "upgraded");
    const std::string fresh = host::Join(scratch_.Path(), "fresh");
    const std::string replay = host::Join(scratch_.Path(), "replay");
    // The runs read the distributions through links, so that their temporary directories are
    // made in the scratch directory and nothing is written beside the archives.
    old_source_ = scratch_.LinkDistribution(old_dir_, "old-release");
    new_source_ = scratch_.LinkDistribution(new_dir_, "new-release");
    // When both fail, the older distribution is the one named.
    if (old_source_.empty() || new_source_.empty()) {
      Add(old_source_.empty() ? old_dir_ : new_dir_, 0, CheckFinding::kError,
          "cannot read the distribution's files into " + scratch_.Path());
      return std::move(result_);
    }
    if (!Install(old_source_, upgraded, false, "a new installation from " + old_dir_)) return std::move(result_);
    // Has to be read before the upgrade below, which works in the same directory. These files
    // serve as input of the replay and later show which files the upgrade left untouched.
    const BoardControlFiles old_files = ReadBoardControlFiles(upgraded);
    const InstalledVersion old_release = ReadInstalledVersion(upgraded);
    const std::string release = Shown(old_release.version);
    result_.summary.push_back("upgrade path from " + old_dir_ + " (release " +
                              (old_release.readable ? release : std::string("unknown")) + ")");
    // The instructions go first, on a copy of the board's control files: an upgrade that the
    // script cannot carry is refused, and then there is nothing to compare.
    if (!host::MakeDirectory(replay) || !WriteBoardControlFiles(old_files, replay)) {
      Add(old_dir_, 0, CheckFinding::kError, "cannot copy the control files into " + replay);
      return std::move(result_);
    }
    // The replay changes the copies in its own directory, so the board that is upgraded next still
    // has the files as the older release installed them.
    if (!CheckInstructions(old_release, replay)) return std::move(result_);
    // The fresh installation is made only when the upgrade succeeded, as there would be nothing to
    // compare it with.
    if (!Install(new_source_, upgraded, true, "the upgrade of a board of " + old_dir_) ||
        !Install(new_source_, fresh, false, "a new installation from " + new_dir_))
      return std::move(result_);
    Compare(old_files, ReadBoardControlFiles(upgraded), ReadBoardControlFiles(fresh), release);
    CompareLanguageVariants(old_release);
    // Catches a signal that came while no run was active, such as during the comparisons. Signal 2
    // gives 130, the same form as a stopped run's status, for which StoppedBySignal is true from
    // 128 on.
    if (const int signal = PendingInterruption()) result_.stopped_by = 128 + signal;
    return std::move(result_);
  }

 private:
  void Add(std::string file, int line, CheckFinding::Severity severity, std::string text) {
    result_.findings.push_back({std::move(file), line, severity, std::move(text)});
  }

  bool Install(const std::string& from, const std::string& to, bool upgrade, const std::string& what) {
    // Once a signal has stopped the check, no further run is started.
    if (result_.stopped_by) return false;
    const ScratchRunResult run = run_(from, to, upgrade);
    // A stop is no fault of the distribution, so it is kept in stopped_by and makes no finding.
    if (StoppedBySignal(run.status)) {
      result_.stopped_by = run.status;
      return false;
    }
    // Both statuses let the check go on; any other one becomes an error finding.
    if (run.status == 0 || run.status == 4) return true;
    // The runs get the links in the scratch directory, but the finding has to name the directory
    // that the caller gave.
    Add(from == old_source_ ? old_dir_ : new_dir_, 0, CheckFinding::kError, what + " fails: " + RunFailure(run));
    return false;
  }

  // False when the upgrade cannot go on: the script does not carry the older release.
  bool CheckInstructions(const InstalledVersion& old_release, const std::string& replay) {
    const std::optional<std::string> script =
        ReadArchiveMember(host::Join(new_dir_, kBaseArchive), "kelvane.upd", kMaxScriptSize);
    // script_ then stays empty, which also makes CompareLanguageVariants return at once.
    if (!script) return true;  // the check of the distribution itself says so
    script_ = *script;
    const std::string release = Shown(old_release.version);
    // The script is searched by version, so a board whose release is unreadable or empty cannot be
    // matched to any version line.
    if (!old_release.readable || old_release.version.empty()) {
      Add(std::string(kScriptFile), 0, CheckFinding::kError,
          "the release of " + old_dir_ + " reads as " + (old_release.readable ? "empty" : "unknown") +
              "; its boards cannot be upgraded by the script's version lines");
      return false;
    }
    // No value means that no version line carries the release, which ends the check; a result with
    // an empty list is valid and is counted as 0 instructions.
    const auto replayed = ReplayInstructions(*script, old_release.version, old_release.is_alpha, replay);
    if (!replayed) {
      Add(std::string(kScriptFile), 0, CheckFinding::kError,
          "no version line carries the release " + release + ": an upgrade of a board of " + release +
              " changes no control file");
      return false;
    }
    result_.summary.push_back("instructions an upgrade from " + release + " carries out: " +
                              std::to_string(replayed->size()));
    // Each outcome gets its own weight: an instruction that could not be tried is an error, one
    // that changes nothing a warning, one for an absent file a note. A changed file needs no
    // finding.
    for (const ReplayedInstruction& entry : *replayed) {
      const UpdateInstruction& instruction = entry.instruction;
      const std::string file = Shown(instruction.file_name);
      const std::string section = "[" + Shown(UpperStr(instruction.section)) + "]";
      switch (entry.outcome) {
        case ReplayedInstruction::kChanged:
        case ReplayedInstruction::kNotApplied:  // the script check warns about the name
          break;
        case ReplayedInstruction::kNotTried:
          Add(std::string(kScriptFile), entry.line, CheckFinding::kError,
              "the instruction could not be tried: its script cannot be written into " + replay);
          break;
        case ReplayedInstruction::kFileMissing:
          Add(std::string(kScriptFile), entry.line, CheckFinding::kNote,
              file + " is not on a board upgraded from " + release + "; the upgrade passes the instruction over");
          break;
        case ReplayedInstruction::kNoMatch:
          Add(std::string(kScriptFile), entry.line, CheckFinding::kWarning,
              "the instruction changes nothing on a board upgraded from " + release + ": " +
                  NoMatchReason(entry, file, section));
          break;
      }
    }
    // Findings about single instructions do not stop the check, errors included; the boards are
    // still made and compared.
    return true;
  }

  static std::string NoMatchReason(const ReplayedInstruction& entry, const std::string& file, const std::string& section) {
    const std::string key = Shown(UpperStr(entry.instruction.key));
    // The outline keeps headers in brackets and upper case while the instruction has the bare
    // name, so "ports" is looked up as "[PORTS]". The order of the tests matters: without the
    // section, a remark about the key would mislead.
    if (!entry.before.HasSection(UpperStr(entry.instruction.section).insert(0, "[") + "]"))
      return file + " has no section " + section;
    // An add changes nothing when the key is already there, the other kinds when it is not, hence
    // the opposite reasons.
    if (entry.instruction.kind == kAddKey) return section + " of " + file + " already holds " + key;
    return section + " of " + file + " holds no " + key;
  }

  void Compare(const BoardControlFiles& old_files, const BoardControlFiles& upgraded, const BoardControlFiles& fresh,
               const std::string& release) {
    const std::string upgraded_board = "a board upgraded from " + release;
    // Goes through the fresh board's files first for what the upgrade lacks; the second loop below
    // finds what only the upgraded board has.
    for (const auto& [key, file] : fresh) {
      const auto found = upgraded.find(key);
      if (found == upgraded.end()) {
        Add(Shown(file.name), 0, CheckFinding::kError, "a new installation has this control file, " + upgraded_board + " has not");
        continue;
      }
      CompareOutlines(Shown(file.name), OutlineOf(found->second.bytes), OutlineOf(file.bytes), upgraded_board);
      // Needs all three states of a file: the upgraded one is byte for byte the older one, yet the
      // fresh one differs by more than settings and stamp. This also notices changed values and
      // comments, which the comparison of outlines cannot see.
      const auto shipped = old_files.find(key);
      if (shipped != old_files.end() && shipped->second.bytes == found->second.bytes &&
          WithoutSettings(file.bytes) != WithoutSettings(found->second.bytes))
        Add(Shown(file.name), 0, CheckFinding::kNote,
            "the upgrade leaves it as " + release + " shipped it, and the new release ships it otherwise");
    }
    for (const auto& [key, file] : upgraded)
      if (!fresh.contains(key))
        Add(Shown(file.name), 0, CheckFinding::kWarning,
            "left behind: " + upgraded_board + " keeps this control file, a new installation has none");
    // Counts the files of the new installation, including those reported as missing on the
    // upgraded board.
    result_.summary.push_back("control files compared: " + std::to_string(fresh.size()));
  }

  // The boards have the English control files; the script carries the other languages' variants
  // too. What differs for one of them alone is reported at its member of KCTL.ZIP.
  void CompareLanguageVariants(const InstalledVersion& old_release) {
    // Without a script there is nothing to apply to the variants, and after a stop no more work is
    // begun.
    if (script_.empty() || result_.stopped_by) return;
    const std::string release = Shown(old_release.version);
    std::set<OutlineDifference> english;
    // English has to come first: its differences fill the set that the other two languages are
    // checked against. In another order, differences common to all languages would be reported
    // once more for each variant.
    for (const int language : {kEnglish, kRussian, kGerman}) {
      const BoardControlFiles fresh = ShippedControlFiles(new_dir_, language);
      // Each language gets its own directory, so that the files of one variant cannot mix with
      // those of another.
      const auto upgraded =
          UpgradedByScript(ShippedControlFiles(old_dir_, language), script_, old_release.version, old_release.is_alpha,
                           host::Join(scratch_.Path(), "variant-" + std::string(1, kLanguageDigits[language])));
      // The script could not be applied to this variant, so it is passed over without a finding.
      if (!upgraded) continue;
      const std::string name(NamesOf(language).name);
      for (const OutlineDifference& difference : OutlineDifferences(*upgraded, fresh)) {
        if (language == kEnglish) {
          english.insert(difference);
          continue;
        }
        // Equality covers file, kind, section and key, so a key missing in both English and German
        // is left out here, while one missing in German alone is reported.
        if (english.contains(difference)) continue;
        // The lookup with at() finds its file because OutlineDifferences reports only on files
        // that both sets hold. The installed name is turned back into the archive's, so
        // KELVANE.CTL for Russian is shown as KCTL.ZIP/KELVANE.CT0.
        const std::string file = "KCTL.ZIP/" + Shown(VariantName(fresh.at(difference.file).name, language));
        const std::string what = difference.key.empty() ? Shown(difference.section)
                                                        : Shown(ShownSection(difference.section)) + " " + Shown(difference.key);
        const std::string thing = difference.key.empty() ? "section" : "key";
        const std::string upgraded_variant = "the " + name + " variant of " + release + " upgraded by the script";
        const std::string new_variant = "the " + name + " variant of the new release";
        // What is missing is an error, since upgraded boards would lack it; what is left behind is
        // only a warning.
        if (difference.kind == OutlineDifference::kMissingSection || difference.kind == OutlineDifference::kMissingKey)
          Add(file, 0, CheckFinding::kError,
              what + ": " + new_variant + " has this " + thing + ", " + upgraded_variant +
                  " lacks it; the update script misses an add");
        else
          Add(file, 0, CheckFinding::kWarning,
              what + ": left behind: " + upgraded_variant + " keeps this " + thing + ", " + new_variant + " has none");
      }
    }
  }

  // Works in both directions, for sections and then for keys: what only the fresh board has is an
  // error, what only the upgraded one has is a warning.
  void CompareOutlines(const std::string& file, const ControlFileOutline& upgraded, const ControlFileOutline& fresh,
                       const std::string& upgraded_board) {
    for (const std::string& section : fresh.sections)
      if (!upgraded.HasSection(section))
        Add(file, 0, CheckFinding::kError,
            Shown(section) + ": a new installation has this section, " + upgraded_board +
                " lacks it; the update script misses an add");
    // Keys count only where the upgraded board has the section. A missing section with ten keys
    // thus gives one finding instead of eleven; the loop over the left-behind keys follows the
    // same rule.
    for (const OutlineEntry& entry : fresh.keys)
      if (upgraded.HasSection(entry.section) && !upgraded.HasKey(entry.section, entry.key))
        Add(file, 0, CheckFinding::kError,
            Shown(ShownSection(entry.section)) + " " + Shown(entry.key) + ": a new installation has this key, " +
                upgraded_board + " lacks it; the update script misses an add");
    for (const std::string& section : upgraded.sections)
      if (!fresh.HasSection(section))
        Add(file, 0, CheckFinding::kWarning,
            Shown(section) + ": left behind: " + upgraded_board + " keeps this section, a new installation has none");
    for (const OutlineEntry& entry : upgraded.keys)
      if (fresh.HasSection(entry.section) && !fresh.HasKey(entry.section, entry.key))
        Add(file, 0, CheckFinding::kWarning,
            Shown(ShownSection(entry.section)) + " " + Shown(entry.key) + ": left behind: " + upgraded_board +
                " keeps this key, a new installation has none");
  }

  // Owned copies, since the constructor receives views and the paths are needed throughout the
  // run.
  std::string new_dir_;
  std::string old_dir_;
  // Install compares its source with old_source_ to tell which distribution failed, so both are
  // set before the first run.
  std::string new_source_, old_source_;  ///< the links to them in the scratch directory
  // Filled by CheckInstructions and read again by CompareLanguageVariants, so that the archive is
  // opened for it once.
  std::string script_;  ///< the newer release's update script
  // A reference, so the caller's function must outlive the checker.
  const ScratchRun& run_;
  ScratchDirectory scratch_{host::SystemTempDirectory(), kCheckScratchPrefix};
  UpgradePathCheck result_;
};

}  // namespace

// The checker is a temporary that lives until the end of this statement, so the result is moved
// out before its members, the scratch directory among them, are destroyed.
UpgradePathCheck CheckUpgradePath(std::string_view new_dir, std::string_view old_dir, const ScratchRun& run) {
  return PathChecker(new_dir, old_dir, run).Run();
}
