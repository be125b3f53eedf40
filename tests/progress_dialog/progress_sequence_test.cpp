/*
 * Drives ProgressSequence through whole installations of a sample distribution in a scratch
 * directory, with a window that records calls instead of drawing. Prepare brings the shared
 * InstallState to the point where the setup dialog hands over, and Activated then runs the
 * installation. A new installation stops at the settings form, where OK writes the control file;
 * an upgrade goes straight to the finished state; an error leads to the failed one. The tests play
 * the user through the window's hooks or direct calls, then check layout, log and files.
 */
#include "progress_dialog/progress_sequence.h"

#include <csignal>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/file_system.h"
#include "host/text_encoding.h"
#include "progress/interruption.h"
#include "run/go_sequence.h"
#include "testing/sample_distribution.h"
#include "testing/test_support.h"
#include "testing/tree_state.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;
using Phase = ProgressSequence::Phase;
using Strings = std::vector<std::string>;

// Ends each line with a newline, so a search can match whole lines across entries: "a" and "b"
// give "a\nb\n".
std::string Joined(const Strings& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// A window that notes, in order, what the sequence asked of it; the run's log and messages are
// kept apart from the layout calls.
class RecordingWindow : public ProgressWindow {
 public:
  void AddLogLine(std::string_view line) override { log.emplace_back(line); }
  void ShowArchive(std::string_view name) override {
    archive = name;
    // Runs inside the sequence's own call, with the new name already stored, so a test can press a
    // button or raise a signal in the middle of the run.
    if (on_archive) on_archive();
  }
  void ShowFile(std::string_view name) override { file = name; }
  void SetProgress(int percent) override {
    progress = percent;
    // Gauge moves share one list with the layout calls so that their order can be checked; Layout
    // filters them out again.
    calls.push_back("progress " + std::to_string(percent));
  }
  int Progress() const override { return progress; }
  void PumpEvents() override {
    if (on_pump) on_pump();
  }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }
  void SetOuterHeight(int outer, bool recentre) override {
    calls.push_back("height " + std::to_string(outer) + (recentre ? " recentred" : ""));
  }
  void PlaceButtonBelowLog(int top) override { calls.push_back("button below the log at " + std::to_string(top)); }
  void SetButtonEnabled(bool enabled) override { calls.push_back(enabled ? "button enabled" : "button disabled"); }
  void FocusButton() override { calls.push_back("focus button"); }
  void FocusSettings() override { calls.push_back("focus settings"); }
  void SelectListItems(int com_port_index, int baud_index) override {
    calls.push_back("lists " + std::to_string(com_port_index) + " " + std::to_string(baud_index));
  }
  SettingsFields Settings() const override { return fields; }
  void SetLabelCaptions(std::string_view archive_label, std::string_view file_label) override {
    calls.push_back("captions '" + std::string(archive_label) + "' '" + std::string(file_label) + "'");
  }
  bool AskYesNo(std::string_view question) override {
    questions.emplace_back(question);
    return answer;
  }
  // Collected in a list so that a window ended twice shows up as well as one never ended.
  void End(bool accepted) override { ends.push_back(accepted); }

  /// The layout calls, without the gauge's moves.
  Strings Layout() const {
    Strings layout;
    for (const std::string& call : calls)
      if (!call.starts_with("progress ")) layout.push_back(call);
    return layout;
  }

  Strings log = {"Installation started."};
  Strings messages;
  Strings calls;
  Strings questions;
  std::vector<bool> ends;
  std::string archive;
  std::string file;
  int progress = 0;
  bool answer = false;
  SettingsFields fields{"Orrin Valecroft", "Kelvane BBS", "Somewhere", "ATA|", "ATZ|", "COM2", "19200"};
  std::function<void()> on_archive;
  std::function<void()> on_pump;
};

class ProgressSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::MakeDirs(tmp_.Sub("dist"));
    testing_support::WriteSampleDistribution(tmp_.Sub("dist"));
    // Reports 2^40 bytes free for every path, so the result does not depend on the machine's disk.
    // The setting outlives the fixture, which is why TearDown passes an empty provider.
    host::SetFreeSpaceProvider([](std::string_view) { return std::uint64_t{1} << 40; });
  }
  void TearDown() override {
    lock_.Release();
    host::SetFreeSpaceProvider({});
  }

  // The state the setup dialog leaves: choices checked, destination made and current.
  void Prepare(bool upgrade, const std::string& dest = "dest") {
    SetupChoices choices;
    choices.inst_from = tmp_.Sub("dist");
    choices.inst_to = tmp_.Sub(dest);
    choices.upgrade = upgrade;
    if (upgrade) {
      testing_support::MakeDirs(tmp_.Sub(dest));
      // This message file of version 1.60beta2 makes the new directory count as an installation
      // that can be upgraded.
      WriteFile(tmp_.Sub(dest + "/KELVANE.MSG"), testing_support::MessageFile("1.60beta2", ""));
    }
    MessageTable table;
    // The last callback answers no to any question, so kReady here means that no consent was
    // needed.
    ASSERT_EQ(RunGoSequence(choices, state_, table, lock_, [](std::string_view) {},
                            [](std::string_view) { return false; }),
              GoOutcome::kReady);
    sequence_ = std::make_unique<ProgressSequence>(window_, state_, kStandardUpgradeList);
  }
  void Start(bool upgrade) {
    Prepare(upgrade);
    sequence_->Activated();
  }
  void DamageArchive(const char* name) {
    // The zip signature makes the file pass for an archive with nothing readable behind it. It is
    // a separate literal because in "\x04damaged" the d and a would be read as hex digits of the
    // escape.
    WriteFile(tmp_.Sub(std::string("dist/") + name), std::string("PK\x03\x04", 4) + "damaged");
  }
  std::optional<std::string> ControlFile() { return ReadFile(tmp_.Sub("dest/KELVANE.CTL")); }

  ScopedTempDir tmp_;
  InstallState state_;
  DestinationLock lock_;
  RecordingWindow window_;
  // Declared last so that it is destroyed before the window and the state it works on.
  std::unique_ptr<ProgressSequence> sequence_;
};

TEST_F(ProgressSequenceTest, NewInstallationRunsOnceThenShowsTheSettingsFormCentred) {
  Start(/*upgrade=*/false);
  EXPECT_EQ(sequence_->phase(), Phase::kSettings);
  EXPECT_EQ(window_.Layout(), (Strings{"height 176", "button enabled", "focus settings", "lists 1 4", "height 358 recentred"}));
  // Layout leaves the gauge out, so its reset to 0 after the form has appeared is checked here.
  EXPECT_EQ(window_.calls.back(), "progress 0");
  EXPECT_EQ(window_.log.front(), "Installation started.");
  EXPECT_EQ(window_.log[1], "Unpacking KBASE.ZIP ...");
  const Strings log = window_.log;
  // A window can be activated again at any time; a second call must neither unpack again nor end
  // the dialog.
  sequence_->Activated();
  EXPECT_EQ(window_.log, log);
  EXPECT_TRUE(window_.ends.empty());
}

TEST_F(ProgressSequenceTest, OkStoresTheSettingsWithTheirCutsAndWritesTheControlFile) {
  Start(/*upgrade=*/false);
  // 40 characters against a limit of 36: four are cut, in state_ as well as in the control file.
  window_.fields.sysop = std::string(40, 'S');
  window_.fields.location = "Москва";
  window_.fields.com_port = "COM8";
  window_.fields.baud = "115200";
  int writing_pumps = 0;
  window_.on_pump = [&] {
    EXPECT_EQ(sequence_->phase(), Phase::kWriting);
    ++writing_pumps;
    // Nothing ends the dialog while the control file is written.
    sequence_->OkPressed();
    sequence_->CancelPressed();
    EXPECT_FALSE(sequence_->CloseRequested());
  };
  window_.calls.clear();
  sequence_->OkPressed();

  // Without a pump the checks in the hook would never have run, and the test would pass on
  // nothing.
  EXPECT_GT(writing_pumps, 0);
  EXPECT_EQ(window_.ends, std::vector<bool>{true});
  EXPECT_EQ(window_.Layout(), (Strings{"captions 'Updating CTL files ...' ''", "button disabled"}));
  EXPECT_EQ(window_.archive, "");
  EXPECT_EQ(window_.file, "");
  EXPECT_EQ(window_.progress, 100);
  EXPECT_EQ(state_.SysOpName, std::string(36, 'S'));
  EXPECT_EQ(state_.Location, Utf8ToCp866("Москва"));
  EXPECT_EQ(state_.Port, "8");
  EXPECT_EQ(state_.BaudRate, 115200);
  // The line breaks on both sides pin the whole line, so a 37th S would fail. A missing file reads
  // as empty text and fails the search instead of the access.
  EXPECT_NE(ControlFile().value_or("").find("\r\nSYSOP " + std::string(36, 'S') + "\r\n"), std::string::npos);
  EXPECT_TRUE(Joined(window_.log).ends_with("Installation completed.\nHave a nice BBSing with Kelvane!\n"));
  EXPECT_NE(ReadFile(tmp_.Sub("dest/setup.his")).value_or("").find("\tcompleted"), std::string::npos)
      << ReadFile(tmp_.Sub("dest/setup.his")).value_or("");
}

TEST_F(ProgressSequenceTest, UpgradeFinishesWithTheButtonBelowTheLog) {
  Start(/*upgrade=*/true);
  EXPECT_EQ(sequence_->phase(), Phase::kFinished);
  // An upgrade asks for no settings: the lists are not set, and the window grows to 210 rather
  // than 358.
  EXPECT_EQ(window_.Layout(), (Strings{"height 176", "button enabled", "focus settings", "height 210 recentred",
                                       "button below the log at 152"}));
  EXPECT_TRUE(Joined(window_.log).ends_with("Unpack finished.\nUpdating CTL files ...\n"));
  EXPECT_TRUE(window_.questions.empty());
  sequence_->CancelPressed();
  // After a finished run even Cancel ends the dialog as accepted.
  EXPECT_EQ(window_.ends, std::vector<bool>{true});
  EXPECT_EQ(state_.SysOpName, "");
}

TEST_F(ProgressSequenceTest, FailedRunShowsTheErrorAndEveryWayOutEndsWithCancel) {
  const std::vector<std::pair<const char*, std::function<void(ProgressSequence&)>>> ways = {
      {"OK", [](ProgressSequence& sequence) { sequence.OkPressed(); }},
      {"Esc", [](ProgressSequence& sequence) { sequence.CancelPressed(); }},
      {"close", [](ProgressSequence& sequence) { EXPECT_TRUE(sequence.CloseRequested()); }},
  };
  DamageArchive("KBASE.ZIP");
  for (const auto& [name, way] : ways) {
    SCOPED_TRACE(name);
    window_ = RecordingWindow{};
    state_ = InstallState{};
    // The previous round's lock must go before Prepare takes it for the next destination.
    lock_.Release();
    // Each way out fails its own first installation: a second run into the first one's half-made
    // board would keep a backup and end with the way back.
    const std::string dest = std::string("dest-") + name;
    Prepare(/*upgrade=*/false, dest);
    sequence_->Activated();
    EXPECT_EQ(sequence_->phase(), Phase::kFailed);
    EXPECT_EQ(window_.messages, Strings{"Error reading Zip File"});
    EXPECT_EQ(window_.log.back(), "Error reading Zip File");
    EXPECT_EQ(window_.Layout(), (Strings{"height 176", "button enabled", "height 210 recentred",
                                         "button below the log at 152", "focus button"}));
    way(*sequence_);
    EXPECT_EQ(window_.ends, std::vector<bool>{false});
    EXPECT_FALSE(ReadFile(tmp_.Sub(dest + "/KELVANE.CTL")));
  }
}

TEST_F(ProgressSequenceTest, OkEscAndCloseDoNothingWhileTheRunWorks) {
  Prepare(/*upgrade=*/false);
  int tries = 0;
  window_.on_archive = [&] {
    if (sequence_->phase() != Phase::kRunning) return;
    ++tries;
    sequence_->OkPressed();
    sequence_->CancelPressed();
    EXPECT_FALSE(sequence_->CloseRequested());
  };
  sequence_->Activated();
  EXPECT_GT(tries, 0);
  EXPECT_EQ(sequence_->phase(), Phase::kSettings);
  EXPECT_TRUE(window_.ends.empty());
  EXPECT_EQ(state_.SysOpName, "");
}

TEST_F(ProgressSequenceTest, ControlFileThatCannotBeWrittenShowsTheFailedState) {
  Start(/*upgrade=*/false);
  // A directory with something in it stands where the temporary control file goes, so that name
  // can be neither opened for writing nor replaced by a file.
  testing_support::MakeDirs(tmp_.Sub("dest/kelctl.$$$/in the way"));
  window_.calls.clear();
  sequence_->OkPressed();
  EXPECT_EQ(sequence_->phase(), Phase::kFailed);
  ASSERT_EQ(window_.messages.size(), 1u);
  EXPECT_NE(window_.messages[0].find("kelctl.$$$"), std::string::npos);
  EXPECT_EQ(window_.Layout(), (Strings{"captions 'Updating CTL files ...' ''", "button disabled", "height 210 recentred",
                                       "button below the log at 152", "button enabled", "focus button"}));
  // The failure alone does not end the dialog; the next OK does, and as cancelled.
  EXPECT_TRUE(window_.ends.empty());
  sequence_->OkPressed();
  EXPECT_EQ(window_.ends, std::vector<bool>{false});
}

TEST_F(ProgressSequenceTest, ClosingTheSettingsFormRecordsAnIncompleteRun) {
  Start(/*upgrade=*/false);
  EXPECT_TRUE(sequence_->CloseRequested());
  EXPECT_EQ(window_.ends, std::vector<bool>{false});
  // Without OK the settings are never written, so the install program's note must be absent from
  // the control file.
  EXPECT_EQ(ControlFile().value_or("").find("modified by Kelvane install program"), std::string::npos);
  EXPECT_EQ(state_.SysOpName, "");
  const std::string history = ReadFile(tmp_.Sub("dest/setup.his")).value_or("");
  EXPECT_NE(history.find("\tfailed"), std::string::npos) << history;
}

TEST_F(ProgressSequenceTest, FailedUpgradeOffersToRestore) {
  // KCTL.ZIP comes after KBASE.ZIP, so files have already been replaced when the run fails and
  // there is something to restore.
  DamageArchive("KCTL.ZIP");
  for (const bool restore : {true, false}) {
    SCOPED_TRACE(restore ? "Yes" : "No");
    window_ = RecordingWindow{};
    window_.answer = restore;
    state_ = InstallState{};
    lock_.Release();
    const std::string dest = restore ? "restored" : "kept";
    Prepare(/*upgrade=*/true, dest);
    // setup.his and SETUPBAK are left out of the comparison because the run adds its own history
    // and backup there whatever the answer is.
    const auto before = testing_support::TreeState(tmp_.Sub(dest), {"setup.his", "SETUPBAK"});
    sequence_->Activated();
    EXPECT_EQ(sequence_->phase(), Phase::kFailed);
    EXPECT_EQ(window_.questions, Strings{"Restore the installation as it was before this upgrade?"});
    EXPECT_EQ(Joined(window_.log).find("Rollback completed") != std::string::npos, restore);
    // Checked both ways: Yes must give back the same tree, and No must leave a changed one, which
    // proves that the run had touched something.
    EXPECT_EQ(testing_support::TreeState(tmp_.Sub(dest), {"setup.his", "SETUPBAK"}) == before, restore);
  }
}

// The windowed dialogs watch no signal; the terminal's do, and the run they stop is recorded.
TEST_F(ProgressSequenceTest, ASignalThatStopsTheRunIsRecordedAndPassesThrough) {
#ifdef _WIN32
  GTEST_SKIP() << "a signal raised inside the process does not reach Windows' console control handler";
#else
  WatchInterruptions();
  Prepare(/*upgrade=*/false);
  window_.on_archive = [] {
    // std::raise returns once the handler has run, so the run goes on until it looks for a pending
    // signal. The condition keeps a later archive from raising a second one.
    if (PendingInterruption() == 0) std::raise(SIGINT);
  };
  try {
    sequence_->Activated();
    ADD_FAILURE() << "not interrupted";
  } catch (const RunInterrupted& interrupted) {
    EXPECT_EQ(interrupted.SignalNumber(), SIGINT);
  }
  // The pending signal and the handlers belong to the process, so they are reset before later
  // tests run.
  ClearInterruption();
  std::signal(SIGINT, SIG_DFL);
  std::signal(SIGTERM, SIG_DFL);
  std::signal(SIGHUP, SIG_DFL);
  EXPECT_EQ(sequence_->phase(), Phase::kFailed);
  // The exception goes out to the caller of Activated, and the dialog itself is not ended.
  EXPECT_TRUE(window_.ends.empty());
  const std::string history = ReadFile(tmp_.Sub("dest/setup.his")).value_or("");
  EXPECT_NE(history.find("\tfailed\t"), std::string::npos) << history;
#endif
}

}  // namespace
