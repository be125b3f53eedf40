/*
 * Turns the chosen languages into a fixed list of steps and either runs them or predicts them.
 * RunInstallSchedule walks the list on the live state, changing its Stage, StageLanguage and the
 * current directory as it goes. The other functions replay the same walk on a copy, to find the
 * next extraction, visit the members to come or add up their bytes. Both walks must therefore set
 * stage and language by the same rules, or the predictions drift from what is really unpacked. The
 * message file is chosen last, when the steps have unpacked.
 */
#include "progress/install_schedule.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "installation/distribution_archives.h"
#include "installation/languages.h"
#include "host/host_path.h"
#include "zip/member_name.h"
#include "zip/zip_archive.h"
#include "zip/zip_inspection.h"
#include "progress/held_message_file.h"
#include "progress/member_filter.h"
#include "support/file_utils.h"

namespace {

// DestDir followed directly by a delimiter and the relative name (no name: DestDir itself).
std::string UnderDestination(const InstallState& state, std::string_view first = {}, std::string_view second = {}) {
  std::string path = state.DestDir.str();
  for (std::string_view part : {first, second}) {
    // An empty part adds no delimiter, so a call without names gives DestDir unchanged.
    if (!part.empty()) (path += host::kDelimiter) += part;
  }
  return path;
}

void MakeDirectoryTree(const InstallState& state) {
  // Parents stand before the language directories added below, so each directory is made after the
  // one that contains it.
  std::vector<std::string> tree = {UnderDestination(state, "MENUS"), UnderDestination(state, "TXTFILE"),
                                   UnderDestination(state, "UTIL"), UnderDestination(state, "DOC"),
                                   UnderDestination(state, "USERTAG")};
  const struct {
    bool used;
    Language language;
  } languages[] = {{state.UseEnglish, kEnglish}, {state.UseRussian, kRussian}, {state.UseGerman, kGerman}};
  for (const auto& language : languages) {
    if (!language.used) continue;
    tree.push_back(UnderDestination(state, "TXTFILE", NamesOf(language.language).directory));
    tree.push_back(UnderDestination(state, "MENUS", NamesOf(language.language).directory));
  }
  for (const std::string& directory : tree) {
    if (!IsDirectory(directory)) host::MakeDirectory(directory);
  }
}

}  // namespace

std::vector<ScheduleStep> ScheduleSteps(const InstallState& state) {
  const bool ru = state.UseRussian, en = state.UseEnglish, de = state.UseGerman;
  // Order matters: it is the order of unpacking and of every prediction. The first step names no
  // stage and leaves Stage as the caller set it. Steps without a language still pass kEnglish to
  // StageDirectory, which ignores it for those stages.
  return {
      {true, std::nullopt, std::nullopt, UnderDestination(state), kBaseArchive},
      {ru, stMenus, kRussian, StageDirectory(state, stMenus, kRussian), kMiscArchive},
      {en, stMenus, kEnglish, StageDirectory(state, stMenus, kEnglish), kMiscArchive},
      {de, stMenus, kGerman, StageDirectory(state, stMenus, kGerman), kMiscArchive},
      {true, stCommonText, std::nullopt, StageDirectory(state, stCommonText, kEnglish), kMiscArchive},
      {ru, stLangText, kRussian, StageDirectory(state, stLangText, kRussian), kMiscArchive},
      {en, stLangText, kEnglish, StageDirectory(state, stLangText, kEnglish), kMiscArchive},
      {de, stLangText, kGerman, StageDirectory(state, stLangText, kGerman), kMiscArchive},
      {true, stUtil, std::nullopt, StageDirectory(state, stUtil, kEnglish), kUtilArchive},
      {true, stDoc, state.DocLanguage, StageDirectory(state, stDoc, state.DocLanguage), kDocArchive},
      {true, stControl, std::nullopt, StageDirectory(state, stControl, kEnglish), kControlArchive},
  };
}

std::string StageDirectory(const InstallState& state, InstallStage stage, int language) {
  // Looked up before the switch, even for stages that do not use it, so a language outside 0 to 2
  // is replaced first: 7, for example, gives the English directory.
  const std::string_view language_directory = NamesOf(language >= 0 && language <= 2 ? language : kEnglish).directory;
  switch (stage) {
    case stMenus:
      return UnderDestination(state, "MENUS", language_directory);
    case stLangText:
      return UnderDestination(state, "TXTFILE", language_directory);
    case stCommonText:
      return UnderDestination(state, "TXTFILE");
    case stUtil:
      return UnderDestination(state, "UTIL");
    case stDoc:
      return UnderDestination(state, "DOC");
    case stBase:
    case stControl:
      break;
  }
  return UnderDestination(state);
}

void RunInstallSchedule(const UnpackArchiveFn& unpack_archive, InstallState& state, RunView& view) {
  MakeDirectoryTree(state);
  for (const ScheduleStep& step : ScheduleSteps(state)) {
    // A language step sets its stage whether or not that language is installed.
    if (step.stage) state.Stage = *step.stage;
    if (!step.runs) continue;
    // Set before the directory is entered, so a step skipped below still leaves its stage and
    // language for later steps that set none.
    if (step.language) state.StageLanguage = *step.language;
    // Unpacking into whatever directory happens to be current could mix one language's files
    // with another's, so a step without its directory is left out.
    if (!host::ChangeDirectory(step.directory)) {
      view.ShowMessage("Skipped " + std::string(step.archive) + ": cannot enter " + step.directory);
      continue;
    }
    // The directory as the current directory shows it: found ignoring case, links resolved.
    unpack_archive(step.archive, host::RealPath(host::ResolvePath(step.directory)));
  }
  ChooseMessageFile(state);
  // Reached only when no step threw; after an exception the current directory is still that of the
  // failing step.
  host::ChangeDirectory(state.SourceDir);
}

namespace {

// A step that runs, with the Stage and StageLanguage that the schedule has set when it comes to it.
struct RunningStep {
  ScheduleStep step;
  InstallStage stage;
  int language;
};

std::vector<RunningStep> RunningSteps(const InstallState& state) {
  InstallState stages = state;
  // The first step sets no stage, so the walk must begin at stBase whatever stage the live state
  // has reached by now. With English alone, 7 of the 11 steps remain, numbered 0 to 6.
  stages.Stage = stBase;
  std::vector<RunningStep> running;
  for (const ScheduleStep& step : ScheduleSteps(state)) {
    if (step.stage) stages.Stage = *step.stage;
    if (!step.runs) continue;
    if (step.language) stages.StageLanguage = *step.language;
    running.push_back({step, stages.Stage, stages.StageLanguage});
  }
  return running;
}

}  // namespace

std::optional<ScheduledExtraction> NextScheduledExtraction(const InstallState& state, std::string_view archive) {
  const std::vector<RunningStep> running = RunningSteps(state);
  // The last running step has no successor, so the loop ends before it and the search gives
  // nullopt.
  for (std::size_t number = 0; number + 1 < running.size(); ++number) {
    const RunningStep& current = running[number];
    // The archive name alone is not enough, as kMiscArchive serves several steps. With English
    // alone, kMiscArchive at stMenus is followed by the stCommonText step, from the same archive
    // with other specifications. The language is compared only where the step sets one; elsewhere
    // it is merely left over.
    if (current.step.archive == archive && current.stage == state.Stage &&
        (!current.step.language || current.language == state.StageLanguage)) {
      const RunningStep& next = running[number + 1];
      return ScheduledExtraction{next.step.archive, StageSpecifications(next.stage, next.language)};
    }
  }
  return std::nullopt;
}

void ForEachScheduledMember(const InstallState& state,
                            const std::function<void(std::size_t step, const InstallState& stages,
                                                     const ScheduleStep&, const ArchiveEntry&, std::string_view base_name)>& visit) {
  std::map<std::string_view, std::vector<ArchiveEntry>> archives;
  const std::vector<RunningStep> running = RunningSteps(state);
  InstallState stages = state;
  for (std::size_t number = 0; number < running.size(); ++number) {
    const RunningStep& current = running[number];
    stages.Stage = current.stage;
    stages.StageLanguage = current.language;
    auto listed = archives.find(current.step.archive);
    // An archive that cannot be listed is stored as an empty list, so later steps neither fail on
    // it nor try to read it again.
    if (listed == archives.end())
      listed = archives
                   .emplace(current.step.archive,
                            ListArchiveEntries(host::Join(state.SourceDir.str(), current.step.archive))
                                .value_or(std::vector<ArchiveEntry>{}))
                   .first;
    const std::vector<std::string> specifications = StageSpecifications(current.stage, current.language);
    for (const ArchiveEntry& entry : listed->second) {
      const std::string_view base_name = member_name::BaseName(entry.name);
      // Only the base name is matched, so folders stored in the archive play no part. A member
      // that two steps select is visited once for each.
      if (!entry.is_directory && ZipComponent::MatchesAny(specifications, base_name))
        visit(number, stages, current.step, entry, base_name);
    }
  }
}

std::uint64_t ScheduledMemberBytes(const InstallState& state) {
  std::uint64_t total = 0;
  // A member selected by several steps counts each time, since each step extracts it anew.
  ForEachScheduledMember(state, [&total](std::size_t, const InstallState&, const ScheduleStep&,
                                         const ArchiveEntry& entry, std::string_view) { total += entry.size; });
  return total;
}

void ChooseMessageFile(const InstallState& state) {
  std::string_view source_name;
  if (state.MsgLanguage == kRussian) source_name = "kelvane.rus";
  if (state.MsgLanguage == kGerman) source_name = "kelvane.ger";
  // For any other language nothing is copied and the message file already placed stays.
  if (source_name.empty()) return;
  const std::string source = UnderDestination(state, source_name);
  // Without the chosen language's file the installed message file stays.
  if (!FileFound(source)) return;
  // An upgrade that finds the chosen language's messages installed already holds nothing back.
  if (state.Upgrade && host::SameContents(source, UnderDestination(state, kMainMessageFile))) {
    // A file held back from this upgrade would otherwise replace the right messages at the commit.
    DiscardHeldMessageFile(state);
    return;
  }
  // On an upgrade this is the held name, so the installed file stays readable until the commit;
  // otherwise it is the main name and the copy takes effect at once.
  const std::string message_file = UnderDestination(state, MessageFilePlacementName(state));
  EraseFile(message_file);
  CopyFileTo(source, message_file, true);
  // On an upgrade the new message file takes the installed one's place and keeps its owner and permissions.
  host::CopyOwnerAndPermissions(UnderDestination(state, kMainMessageFile), message_file);
}
