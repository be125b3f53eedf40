#include "distribution_check/distribution_draft.h"

#include "controlfiles/installed_version.h"
#include "distribution_check/board_control_files.h"
#include "distribution_check/update_script_draft.h"
#include "host/host_path.h"
#include "progress/interruption.h"
#include "progress/scratch_directory.h"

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
    if (StoppedBySignal(result.status)) {
      draft.stopped_by = result.status;
      return draft;
    }
    if (result.status != 0 && result.status != 4) {
      draft.error = "a new installation from " + release.directory + " fails";
      for (const std::string& message : result.messages) draft.error += ": " + message;
      return draft;
    }
  }
  if (const int signal = PendingInterruption()) {
    draft.stopped_by = 128 + signal;
    return draft;
  }
  draft.script = DraftUpdateScript(ReadInstalledVersion(old_board).version, ReadInstalledVersion(new_board).version,
                                   ReadBoardControlFiles(old_board), ReadBoardControlFiles(new_board));
  return draft;
}
