/*
 * Installs the older release and then the newer on scratch boards and drafts the update script
 * that leads from one to the other. The English draft comes first and is cut into remarks,
 * instructions and a closing version line. Each further language is then tried against the
 * instructions gathered so far, and only what they leave undone is added. The parts are joined
 * again at the end. The first failure or signal ends the work with the script still empty.
 */
#include "distribution_check/distribution_draft.h"

#include "controlfiles/dos_text.h"
#include "controlfiles/installed_version.h"
#include "distribution_check/board_control_files.h"
#include "distribution_check/language_variants.h"
#include "distribution_check/update_script_draft.h"
#include "host/host_path.h"
#include "installation/languages.h"
#include "progress/interruption.h"
#include "progress/scratch_directory.h"

namespace {

// Where the remark lines at the top of a draft end.
std::size_t RemarksEnd(const std::string& draft) {
  // Steps from line start to line start: for "; a", "; b", "V 1" it goes 0, 5, 10 and returns 10,
  // as each remark takes three characters and its CR LF.
  std::size_t at = 0;
  while (at < draft.size() && draft[at] == ';') {
    const std::size_t end = draft.find("\r\n", at);
    if (end == std::string::npos) return draft.size();
    at = end + 2;
  }
  return at;
}

}  // namespace

DistributionDraft DraftFromDistributions(std::string_view old_dir, std::string_view new_dir, const ScratchRun& run) {
  DistributionDraft draft;
  const ScratchDirectory scratch(host::SystemTempDirectory(), kCheckScratchPrefix);
  if (scratch.Path().empty()) {
    draft.error = "cannot make a scratch directory in " + host::SystemTempDirectory();
    return draft;
  }
  const std::string old_board = host::Join(scratch.Path(), "old");
  const std::string new_board = host::Join(scratch.Path(), "new");
  const struct {
    std::string directory, board, link;
  } releases[] = {{std::string(old_dir), old_board, "old-release"}, {std::string(new_dir), new_board, "new-release"}};
  // The runs read the distributions through links, so that nothing is written beside them.
  for (const auto& release : releases) {
    const std::string source = scratch.LinkDistribution(release.directory, release.link);
    if (source.empty()) {
      draft.error = "cannot read the files of " + release.directory + " into " + scratch.Path();
      return draft;
    }
    const ScratchRunResult result = run(source, release.board, false);
    // Tested before the general failure below, so that an interrupted run is handed on as its own
    // status and not as an error text.
    if (StoppedBySignal(result.status)) {
      draft.stopped_by = result.status;
      return draft;
    }
    // Status 4 also leaves a board to draft from; any other non-zero status ends the draft.
    if (result.status != 0 && result.status != 4) {
      draft.error = "a new installation from " + release.directory + " fails";
      for (const std::string& message : result.messages) draft.error += ": " + message;
      return draft;
    }
  }
  // Catches a signal that no run reported, in the form of a shell's exit status: SIGINT, 2, gives
  // 130.
  if (const int signal = PendingInterruption()) {
    draft.stopped_by = 128 + signal;
    return draft;
  }
  const InstalledVersion old_release = ReadInstalledVersion(old_board), new_release = ReadInstalledVersion(new_board);
  const std::string english = DraftUpdateScript(old_release.version, new_release.version, ReadBoardControlFiles(old_board),
                                                ReadBoardControlFiles(new_board));
  // The boards hold the English control files; each other language's variants get what the
  // instructions drafted so far do not carry for them.
  // The draft ends with the newer release's version line.
  const std::size_t version_line = english.rfind("\r\n", english.size() - 3) + 2;
  std::vector<std::string> remarks = {english.substr(0, RemarksEnd(english))};
  std::string instructions = english.substr(remarks.front().size(), version_line - remarks.front().size());
  for (const int language : {kRussian, kGerman}) {
    // The replay needs a version line to start from, and the instructions have none for the older
    // release at their head. They already include the additions of the language before.
    const std::string script = DosLine("V " + old_release.version) + instructions;
    const BoardControlFiles shipped = ShippedControlFiles(old_dir, language);
    const auto upgraded = UpgradedByScript(shipped, script, old_release.version, old_release.is_alpha,
                                           host::Join(scratch.Path(), "variant-" + std::string(1, kLanguageDigits[language])));
    // A language whose variants could not be upgraded adds nothing; the draft goes on without it.
    if (!upgraded) continue;
    const DraftPart part = DraftLanguageAdditions(NamesOf(language).name, std::string(1, kLanguageDigits[language]),
                                                  new_release.version, shipped, *upgraded, ShippedControlFiles(new_dir, language));
    remarks.push_back(part.remarks);
    instructions += part.instructions;
  }
  // Remarks of all parts go first, so that the script still opens with one run of remark lines.
  for (const std::string& part : remarks) draft.script += part;
  draft.script += instructions + english.substr(version_line);
  return draft;
}
