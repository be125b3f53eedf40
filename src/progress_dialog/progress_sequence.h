#pragma once
// The progress dialog's behaviour, for every toolkit: the run at the first activation, the
// phases, what OK, Esc and a close request do in each, and how the run is recorded.

#include <memory>

#include "run/recorded_run.h"
#include "installation/install_state.h"
#include "progress_dialog/progress_window.h"
#include "progress/upgrade_list.h"

class ProgressSequence {
 public:
  enum class Phase {
    kWaiting,   ///< not yet activated
    kRunning,   ///< the run works; OK, Enter, Esc and close requests do nothing
    kFailed,    ///< the run stopped, or the control file could not be written; the log ends with the
                ///< error, OK, Enter and Esc end with the cancel result
    kSettings,  ///< new installation: the settings form shows; OK writes the control file
    kWriting,   ///< the control file is written; nothing ends the dialog
    kFinished,  ///< upgrade done: OK ends
  };

  /// The dialog's outer heights in its phases, and Button1's top under the gauge.
  static constexpr int kRunningHeight = 176;
  static constexpr int kSettingsHeight = 358;
  static constexpr int kUpgradeFinishedHeight = 210;
  static constexpr int kUpgradeButtonTop = 152;

  ProgressSequence(ProgressWindow& window, InstallState& state, UpgradeList upgrade_list);
  ~ProgressSequence();

  Phase phase() const { return phase_; }
  bool Busy() const { return phase_ == Phase::kRunning || phase_ == Phase::kWriting || phase_ == Phase::kWaiting; }

  /// The first activation runs the installation; later ones do nothing. A watched signal that
  /// stops the run (see interruption.h) is recorded and passes through as RunInterrupted.
  void Activated();
  /// OK (and Enter): ends a failed or finished dialog, writes the control file from the settings
  /// form; nothing while busy.
  void OkPressed();
  /// Esc: OK once the run has finished, the cancel result after a failed run, nothing while busy.
  void CancelPressed();
  /// A close request: false (dropped) while busy; otherwise the run is recorded as not completed
  /// and the dialog ends with the cancel result.
  bool CloseRequested();

 private:
  void ShowButtonBelowLog();
  /// Records how the run ended, once: the backup, the history.
  void FinishRecord(bool completed);
  /// After an upgrade that ended with an error: asks whether to restore the installation as it
  /// was before it, and on Yes rolls the upgrade back, logging each step.
  void OfferRollback();

  ProgressWindow& window_;
  InstallState& state_;
  UpgradeList upgrade_list_;
  Phase phase_ = Phase::kWaiting;
  bool started_ = false;
  std::unique_ptr<RecordedRun> record_;
  bool recorded_ = false;
};
