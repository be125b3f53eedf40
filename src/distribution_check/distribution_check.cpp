/*
 * Checks the archives of a distribution directory before anyone installs from them and gathers
 * findings and a short summary. Checker reads all archives into archives_ first; the later checks
 * work on those readings instead of opening the files again. The release found in the message file
 * is then compared with the other message files and with the update script. A check whose archive
 * could not be read returns quietly, because the reading has already been reported.
 */
#include "distribution_check/distribution_check.h"

#include <algorithm>
#include <map>

#include "controlfiles/dos_text.h"
#include "controlfiles/installed_version.h"
#include "controlfiles/update_script_check.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/text_encoding.h"
#include "zip/zip_archive.h"
#include "zip/zip_inspection.h"
#include "progress/member_filter.h"
#include "progress/placed_name.h"
#include "progress/upgrade_list.h"
#include "installation/distribution_archives.h"
#include "installation/install_state.h"
#include "installation/languages.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

constexpr std::string_view kMessageFile = "kelvane.msg";
constexpr std::string_view kUpdateScript = "kelvane.upd";

// A language in the first list that has no member gives a warning; one in unoffered only shows up
// in the summary when it has one.
struct LanguageStage {
  std::string_view name;
  std::string_view archive;
  InstallStage stage;
  std::vector<int> languages;  ///< those the dialogs offer for this stage
  std::vector<int> unoffered = {};  ///< those a distribution may ship for it anyway (the update script carries them too)
};

// The stages whose members are chosen by language, and the languages the dialogs let a sysop
// choose for each: user languages for menus and texts, the documentation language for documents
// and control files.
const LanguageStage kLanguageStages[] = {
    {"menus", kMiscArchive, stMenus, {kEnglish, kRussian, kGerman}},
    {"texts", kMiscArchive, stLangText, {kEnglish, kRussian, kGerman}},
    {"documents", kDocArchive, stDoc, {kEnglish, kRussian}, {kGerman}},
    {"control files", kControlArchive, stControl, {kEnglish, kRussian}, {kGerman}},
};

bool SameName(std::string_view a, std::string_view b) { return UpperStr(a) == UpperStr(b); }

// Line feeds without a carriage return before them, up to the Ctrl-Z that ends a DOS text.
std::size_t BareLineFeeds(std::string_view bytes) {
  // Without a Ctrl-Z, find gives npos and the whole text is kept.
  bytes = bytes.substr(0, bytes.find('\x1a'));
  std::size_t count = 0;
  // "a\nb\r\n" counts 1: the first line feed follows "a", the second a carriage return. A line
  // feed as the very first byte counts too.
  for (std::size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) ++count;
  return count;
}

// The name a control file of KCTL.ZIP ("AREAS.CT1", one for each language) is installed under.
std::string InstalledControlName(std::string_view member) {
  std::string name(member);
  const std::size_t dot = name.rfind('.');
  // A size of 4 from the dot on means an extension of three characters. "AREAS.CT1" and
  // "AREAS.CT2" both become "AREAS.CTL". A lower-case "areas.ct1" becomes "areas.ctL", so results
  // must be compared ignoring case.
  if (dot != std::string::npos && name.size() - dot == 4 && UpperStr(name.substr(dot + 1, 2)) == "CT") name.back() = 'L';
  return name;
}

// A DOS name: one to eight characters, then at most a dot and one to three more; no spaces.
bool IsDosName(std::string_view name) {
  if (name.find(' ') != std::string_view::npos) return false;
  const std::size_t dot = name.find('.');
  if (dot == std::string_view::npos) return !name.empty() && name.size() <= 8;
  const std::string_view extension = name.substr(dot + 1);
  // The dot found is the first one, so "A.B.C" fails on the dot left in its extension "B.C".
  // ".CFG" fails for want of a name and "README." for want of an extension.
  return dot >= 1 && dot <= 8 && !extension.empty() && extension.size() <= 3 &&
         extension.find('.') == std::string_view::npos;
}

// Serves one run: Run moves result_ out at the end. The private checks share archives_, release_
// and result_ and depend on the order in which Run calls them.
class Checker {
 public:
  explicit Checker(std::string_view directory) : directory_(directory) {}

  DistributionCheck Run() {
    if (!IsDirectory(directory_)) {
      Add(directory_, CheckFinding::kError, "no such directory");
      result_.missing_directory = true;
      // Set by hand because this early return skips the counting at the end of Run.
      result_.errors = 1;
      return std::move(result_);
    }
    for (std::string_view name : kDistributionArchives) ReadArchive(name);
    // Must come after the archives are read and before CheckMessageFiles and CheckScript, which
    // compare against the release_ it sets.
    CheckRelease();
    for (const LanguageStage& stage : kLanguageStages) CheckLanguages(stage);
    CheckMessageFiles();
    CheckScript();
    CheckLineEnds();
    // Counted last, since each check above, the script check included, may still add findings.
    const FindingCounts counts = CountFindings(result_.findings);
    result_.errors = counts.errors;
    result_.warnings = counts.warnings;
    return std::move(result_);
  }

 private:
  void Add(std::string file, CheckFinding::Severity severity, std::string text) {
    result_.findings.push_back({std::move(file), 0, severity, std::move(text)});
  }

  void ReadArchive(std::string_view name) {
    // The control files, the message files and the script are read as text below.
    ZipArchiveReading reading = ReadZipArchive(host::Join(directory_, name), [name](std::string_view base) {
      // The later checks that look into a member's data use just the members picked here: those of
      // the control archive, the three message files and the update script.
      return name == kControlArchive || SameName(base, kMessageFile) || SameName(base, kUpdateScript) ||
             SameName(base, "kelvane.rus") || SameName(base, "kelvane.ger");
    });
    if (reading.missing) {
      if (!IsRequiredArchive(name)) {
        Add(std::string(name), CheckFinding::kWarning, "missing; a run installs no utilities");
      } else {
        Add(std::string(name), CheckFinding::kError, "missing; a run refuses to start");
      }
    } else if (!reading.error.empty()) {
      Add(std::string(name), CheckFinding::kError, reading.error);
    }
    // Stored names are DOS names in code page 866; a finding shows them as the run log does.
    const auto shown = [](const std::string& stored) { return Cp866ToUtf8(stored); };
    std::map<std::string, std::string> seen;  // upper-cased base name: the stored name first met
    std::size_t passed_over = 0;
    for (const ZipMemberReading& member : reading.members) {
      if (!member.data_error.empty())
        Add(std::string(name), CheckFinding::kError, shown(member.stored_name) + ": " + member.data_error);
      if (member.refusal) {
        // Directory entries are normal in an archive, so they are neither reported nor counted as
        // passed over.
        if (IsDirectoryReason(*member.refusal)) continue;
        ++passed_over;
        Add(std::string(name), CheckFinding::kWarning,
            (member.stored_name.empty() ? std::string("a member") : shown(member.stored_name)) + ": passed over (" +
                *member.refusal + ")");
        continue;
      }
      // The first member of a name wins and later ones are passed over, the same rule that
      // Extractable applies. A refused member never gets this far, so it does not claim its name.
      const auto [first, inserted] = seen.emplace(UpperStr(member.base_name), member.stored_name);
      if (!inserted) {
        ++passed_over;
        Add(std::string(name), CheckFinding::kWarning,
            shown(member.stored_name) + ": passed over (the same file name as " + shown(first->second) +
                ", ignoring case)");
        continue;
      }
      if (!IsDosName(member.base_name))
        Add(std::string(name), CheckFinding::kWarning,
            shown(member.base_name) + ": not an 8.3 name; the boards' DOS file system cannot hold it");
      if (member.leads_outside)
        Add(std::string(name), CheckFinding::kWarning,
            shown(member.stored_name) + ": stored path leads outside; extracted as " + shown(member.base_name));
    }
    // The total is that of all entries in the archive, with directories and passed-over members
    // included. An archive that is missing or failed to read gets no summary line, only its
    // finding.
    if (!reading.missing && reading.error.empty())
      result_.summary.push_back(std::string(name) + ": " + std::to_string(reading.members.size()) + " members" +
                                (passed_over ? ", " + std::to_string(passed_over) + " passed over" : std::string()));
    // Stored even when the archive is missing or unreadable, so that later checks can look up its
    // state.
    archives_.emplace(std::string(name), std::move(reading));
  }

  bool BaseArchiveRead() const {
    // The lookup with at() throws when there is no entry, so this may be called only after Run has
    // read the archives.
    const ZipArchiveReading& base = archives_.at(std::string(kBaseArchive));
    return !base.missing && base.error.empty();
  }

  // The members of Archive that a run extracts, as it names them (stored names aside).
  std::vector<const ZipMemberReading*> Extractable(std::string_view archive) const {
    std::vector<const ZipMemberReading*> members;
    const auto found = archives_.find(std::string(archive));
    if (found == archives_.end()) return members;
    std::map<std::string, bool> seen;
    for (const ZipMemberReading& member : found->second.members)
      if (!member.refusal && seen.emplace(UpperStr(member.base_name), true).second) members.push_back(&member);
    return members;
  }

  // Null when the base archive has no extractable member of that name, compared ignoring case.
  const ZipMemberReading* BaseMember(std::string_view base_name) const {
    for (const ZipMemberReading* member : Extractable(kBaseArchive))
      if (SameName(member->base_name, base_name)) return member;
    return nullptr;
  }

  // Each failure here leaves release_ empty, which switches off the comparisons with the release
  // in CheckMessageFiles and in the script check instead of making them fail too.
  void CheckRelease() {
    const std::string file = "KBASE.ZIP/" + std::string(kMessageFile);
    if (!BaseArchiveRead()) return;
    const ZipMemberReading* message = BaseMember(kMessageFile);
    if (!message) {
      Add("KBASE.ZIP", CheckFinding::kError, "holds no " + std::string(kMessageFile) + "; the release is unknown");
      return;
    }
    if (!message->data_error.empty()) return;  // reported with the archive
    const InstalledVersion version = VersionFromMessageHeader(message->data, message->data.size());
    // Two different failures: a header that is cut short cannot be read at all, while a complete
    // one without a known word reads as an empty release.
    if (!version.readable) {
      Add(file, CheckFinding::kError, "the header ends before its text; the release cannot be read");
    } else if (version.version.empty()) {
      Add(file, CheckFinding::kError,
          "the header has no \"alpha\", \"beta\" or \"gamma\"; the release reads as empty");
    } else {
      release_ = version.version;
      result_.summary.push_back("release: " + release_ + (version.is_alpha ? " (alpha)" : ""));
    }
  }

  // Which of the stage's languages have a member the run keeps, by the run's own rule book.
  void CheckLanguages(const LanguageStage& stage) {
    const auto archive = archives_.find(std::string(stage.archive));
    if (archive == archives_.end() || archive->second.missing || !archive->second.error.empty()) return;
    std::string carried;
    std::vector<int> languages = stage.languages;
    // The offered languages come first, so they also lead in the summary.
    languages.insert(languages.end(), stage.unoffered.begin(), stage.unoffered.end());
    for (int language : languages) {
      // A fresh state for each language, with only the stage and its language set; everything else
      // the filter may look at keeps its default.
      InstallState state;
      state.Stage = stage.stage;
      state.StageLanguage = language;
      const std::vector<std::string> specifications = StageSpecifications(stage.stage, language);
      int kept = 0;
      for (const ZipMemberReading* member : Extractable(stage.archive)) {
        bool matches = false;
        // One matching specification is enough, whatever the others say.
        for (const std::string& specification : specifications)
          matches = matches || host::WildcardMatch(specification, member->base_name);
        std::optional<BoundedString<80>> name = PlacedMemberName(member->base_name);
        // A member counts only when its stored base name matches a specification, a placed name
        // can be formed from it and the filter keeps that placed name.
        if (matches && name && FilterMember(*name, state, kStandardUpgradeList)) ++kept;
      }
      if (kept > 0) {
        // Only an offered language without members gets a warning, because a sysop can choose it;
        // an unoffered one is passed over in silence.
        carried += (carried.empty() ? "" : ", ") + std::string(NamesOf(language).word);
      } else if (std::find(stage.languages.begin(), stage.languages.end(), language) != stage.languages.end()) {
        std::string patterns;
        for (const std::string& specification : specifications) patterns += (patterns.empty() ? "" : " ") + specification;
        Add(std::string(stage.archive), CheckFinding::kWarning,
            "the " + std::string(stage.name) + " stage has no " + std::string(NamesOf(language).name) +
                " member (" + patterns + " ending in " + kLanguageDigits[language] + "); a sysop who chooses " +
                std::string(NamesOf(language).name) + " gets none");
      }
    }
    result_.summary.push_back(std::string(stage.name) + " (" + std::string(stage.archive) +
                              "): " + (carried.empty() ? std::string("no language") : carried));
  }

  // Checks that the translated message files show the same release as the main one, since a board
  // installed with one of them takes its release from there.
  void CheckMessageFiles() {
    if (!BaseArchiveRead()) return;
    const struct {
      std::string_view file;
      int language;
    } message_files[] = {{"kelvane.rus", kRussian}, {"kelvane.ger", kGerman}};
    // English is listed on the mere presence of its file; whether its header can be read is
    // CheckRelease's matter.
    std::string carried = BaseMember(kMessageFile) ? std::string(NamesOf(kEnglish).word) : "";
    for (const auto& message_file : message_files) {
      if (const ZipMemberReading* member = BaseMember(message_file.file)) {
        const InstalledVersion version = VersionOfMessageFile(member->data);
        // A member with a data error was reported with its archive, so its header is not judged. A
        // header without a release is reported by itself; only one that has a release is compared,
        // and only when release_ is known.
        if (member->data_error.empty() && (!version.readable || version.version.empty()))
          Add("KBASE.ZIP/" + member->base_name, CheckFinding::kError,
              "no version header (\"alpha\", \"beta\" or \"gamma\"); a board installed with " +
                  std::string(NamesOf(message_file.language).name) +
                  " program messages shows no release and cannot be upgraded");
        else if (member->data_error.empty() && !release_.empty() && version.version != release_)
          Add("KBASE.ZIP/" + member->base_name, CheckFinding::kError,
              "its version header reads as release " + Cp866ToUtf8(version.version) + ", kelvane.msg's as " +
                  Cp866ToUtf8(release_) + "; a board installed with " + std::string(NamesOf(message_file.language).name) +
                  " program messages reads as " + Cp866ToUtf8(version.version) +
                  ", and its next upgrade carries out the script from that release's version line");
        // Added even when the header was found wrong: the summary tells which files are there, the
        // findings what is wrong with them.
        carried += (carried.empty() ? "" : ", ") + std::string(NamesOf(message_file.language).word);
      } else {
        Add("KBASE.ZIP", CheckFinding::kWarning,
            "holds no " + std::string(message_file.file) + "; " + std::string(NamesOf(message_file.language).name) +
                " program messages stay " + std::string(NamesOf(kEnglish).name));
      }
    }
    result_.summary.push_back("program messages (KBASE.ZIP): " + (carried.empty() ? std::string("none") : carried));
  }

  // Hands the script to CheckUpdateScript, which adds its findings straight to result_.findings. A
  // missing script is only a warning, because an upgrade still runs without one.
  void CheckScript() {
    if (!BaseArchiveRead()) return;
    const ZipMemberReading* script = BaseMember(kUpdateScript);
    if (!script) {
      Add("KBASE.ZIP", CheckFinding::kWarning, "holds no " + std::string(kUpdateScript) + "; an upgrade changes no control file");
      return;
    }
    if (!script->data_error.empty()) return;
    const UpdateScriptSummary summary = CheckUpdateScript(
        script->data, "KBASE.ZIP/" + script->base_name, release_, result_.findings,
        [this](std::string_view name) { return WhyNotAControlFile(std::string(name)); });
    result_.summary.push_back("update script (KBASE.ZIP/" + script->base_name + "): " +
                              std::to_string(summary.version_lines) + " version lines, " +
                              std::to_string(summary.instructions) + " instructions");
  }

  // The update script edits control files: a file the distribution installs from another archive
  // (the user base, a program) is none, and neither is a control file that is not DOS text.
  std::string WhyNotAControlFile(const std::string& name) const {
    for (std::string_view archive : kDistributionArchives) {
      for (const ZipMemberReading* member : Extractable(archive)) {
        const bool control = archive == kControlArchive;
        // Control members are compared under their installed name, so an instruction for
        // "AREAS.CTL" finds "AREAS.CT1" and each other language's copy.
        if (!SameName(control ? InstalledControlName(member->base_name) : member->base_name, name)) continue;
        if (!control)
          return "the distribution installs it from " + std::string(archive) + "; the instruction is not applied";
        // A control member that passes does not end the search: another language's copy under the
        // same installed name may still hold a NUL byte. Damaged data is not judged.
        if (member->data_error.empty() && !IsDosText(member->data))
          return std::string(archive) + "/" + Cp866ToUtf8(member->base_name) +
                 " is not DOS text (it holds a NUL byte); the instruction is not applied";
      }
    }
    return {};
  }

  // Control files and the script are DOS text: a line ends at a carriage return.
  void CheckLineEnds() {
    std::vector<std::pair<std::string, const ZipMemberReading*>> texts;
    for (const ZipMemberReading* member : Extractable(kControlArchive)) texts.emplace_back("KCTL.ZIP/", member);
    // The script is checked along with the control files because it is split into lines by the
    // same rule.
    if (const ZipMemberReading* script = BaseMember(kUpdateScript)) texts.emplace_back("KBASE.ZIP/", script);
    for (const auto& [archive, member] : texts) {
      if (!member->data_error.empty()) continue;
      const std::size_t bare = BareLineFeeds(member->data);
      // One finding for each file gives the number of such lines, so a file with line feeds
      // throughout does not flood the list.
      if (bare == 0) continue;
      Add(archive + Cp866ToUtf8(member->base_name), CheckFinding::kError,
          std::to_string(bare) + (bare == 1 ? " line ends" : " lines end") +
              " in a line feed alone; a run reads up to each carriage return as one line and keeps its first " +
              std::to_string(kMaxDosLine) + " characters");
    }
  }

  std::string directory_;
  std::map<std::string, ZipArchiveReading> archives_;
  // Empty when no release could be read, which the checks take as unknown.
  std::string release_;
  DistributionCheck result_;
};

}  // namespace

// Makes a new Checker for each call, as one cannot be run twice.
DistributionCheck CheckDistribution(std::string_view directory) { return Checker(directory).Run(); }
