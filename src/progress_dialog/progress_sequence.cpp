#include "progress_dialog/progress_sequence.h"

#include "host/text_encoding.h"
#include "installation/settings_defaults.h"
#include "progress/interruption.h"
#include "progress/run_sequence.h"

ProgressSequence::ProgressSequence(ProgressWindow& window, InstallState& state, UpgradeList upgrade_list)
    : window_(window), state_(state), upgrade_list_(upgrade_list) {}

ProgressSequence::~ProgressSequence() = default;

void ProgressSequence::Activated() {
  if (started_) return;
  started_ = true;
  window_.SetOuterHeight(kRunningHeight, /*recentre=*/false);
  phase_ = Phase::kRunning;
  record_ = std::make_unique<RecordedRun>(state_, BackupOptions{});
  RunOutcome outcome = RunOutcome::kFailed;
  try {
    outcome = record_->Run(window_, upgrade_list_);
  } catch (const RunInterrupted&) {
    // A watched signal stopped the run: recorded as not completed, it ends the dialog's caller.
    FinishRecord(false);
    phase_ = Phase::kFailed;
    throw;
  }
  if (outcome != RunOutcome::kUnpacked || state_.Upgrade) FinishRecord(outcome == RunOutcome::kUnpacked);
  if (outcome != RunOutcome::kUnpacked) OfferRollback();
  window_.SetButtonEnabled(true);
  if (outcome == RunOutcome::kFailed) {
    // The log ends with the error; OK, now in view, ends the dialog.
    ShowButtonBelowLog();
    window_.FocusButton();
    phase_ = Phase::kFailed;
    return;
  }
  window_.FocusSettings();
  if (!state_.Upgrade) {
    window_.SelectListItems(kDefaultComPort - 1, static_cast<int>(kDefaultBaudRate));
    window_.SetOuterHeight(kSettingsHeight, /*recentre=*/true);
    window_.SetProgress(0);
    phase_ = Phase::kSettings;
  } else {
    ShowButtonBelowLog();
    phase_ = Phase::kFinished;
  }
}

void ProgressSequence::ShowButtonBelowLog() {
  window_.SetOuterHeight(kUpgradeFinishedHeight, /*recentre=*/true);
  window_.PlaceButtonBelowLog(kUpgradeButtonTop);
}

void ProgressSequence::OkPressed() {
  switch (phase_) {
    case Phase::kFailed:
      window_.End(/*accepted=*/false);
      return;
    case Phase::kFinished:
      window_.End(/*accepted=*/true);
      return;
    case Phase::kSettings:
      break;
    default:
      return;
  }
  const SettingsFields fields = window_.Settings();
  SettingsChoices choices;
  choices.sysop = Utf8ToCp866(fields.sysop);
  choices.bbs_name = Utf8ToCp866(fields.bbs_name);
  choices.location = Utf8ToCp866(fields.location);
  choices.answer_string = Utf8ToCp866(fields.answer_string);
  choices.init_string = Utf8ToCp866(fields.init_string);
  choices.com_port = Utf8ToCp866(fields.com_port);
  choices.baud = Utf8ToCp866(fields.baud);
  StoreSettings(choices, state_);

  window_.ShowArchive("");
  window_.ShowFile("");
  window_.SetLabelCaptions("Updating CTL files ...", "");
  window_.SetButtonEnabled(false);
  phase_ = Phase::kWriting;
  const bool written = CompleteNewInstallation(state_, window_);
  FinishRecord(written);
  if (written) {
    window_.End(/*accepted=*/true);
    return;
  }
  // The installation did not complete: as after a failed run, the log ends with why, the
  // settings form goes out of sight, and OK ends with the cancel result.
  ShowButtonBelowLog();
  window_.SetButtonEnabled(true);
  window_.FocusButton();
  phase_ = Phase::kFailed;
}

void ProgressSequence::CancelPressed() {
  if (phase_ == Phase::kFailed)
    window_.End(/*accepted=*/false);
  else if (!Busy())
    OkPressed();
}

bool ProgressSequence::CloseRequested() {
  if (Busy()) return false;
  // The settings form closed without OK: the control file was never written.
  FinishRecord(false);
  window_.End(/*accepted=*/false);
  return true;
}

void ProgressSequence::FinishRecord(bool completed) {
  if (recorded_ || !record_) return;
  recorded_ = true;
  record_->Finish(completed, window_);
}

void ProgressSequence::OfferRollback() {
  if (!record_ || !record_->CanRollBack()) return;
  if (!window_.AskYesNo("Restore the installation as it was before this upgrade?")) return;
  RollBackFailedUpgrade(state_.DestDir.str(), window_,
                        [this](std::string_view text) { return window_.AskRetryCancel(text); });
}
