/*
 * Asks whether to restore, takes the lock, then repeats the rollback for as long as files are in
 * use and the retry question is answered with yes.
 */
#include "setup_dialog/rollback_offer.h"

#include "run/recorded_run.h"
#include "run/rollback.h"
#include "run/unfinished_run.h"
#include "run/go_sequence.h"

void OfferRollback(const std::string& dest_dir, DestinationLock& lock,
                   const std::function<bool(std::string_view)>& ask,
                   const std::function<void(std::string_view)>& show,
                   const std::function<bool(std::string_view)>& retry) {
  // A true result from CheckUnfinishedRun means there is nothing to offer, so the question is not
  // even asked.
  if (std::string refusal; CheckUnfinishedRun(dest_dir, refusal) || !ask("Restore the installation now?")) return;
  if (lock.Acquire(dest_dir) != DestinationLock::Result::kHeld) {
    show(DestinationBusyText(dest_dir));
    return;
  }
  // Each reported line replaces the one before, also across repeated attempts, so the summary gets
  // the latest.
  std::string last_line;
  RollbackResult result;
  do {
    result = RollBackAndRecord(dest_dir, [&last_line](std::string_view line) { last_line = line; });
  } while (result.files_in_use && retry && retry(result.refusal));
  lock.Release();
  if (!result.files_in_use || !retry) show(RollbackSummary(result, last_line));
}
