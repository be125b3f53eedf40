// gui-probe [--upgrade] [--go] --from DIST --to DEST: a new installation with all three languages
// (or an upgrade) through the real progress dialog, OK pressed as soon as the dialog waits for it.
// Prints the longest stretch during which the dialog processed no events, and the run log line
// written just before it. With --go, the setup dialog's Go checks alone, with events processed
// between their steps as the dialog processes them.

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "widgets/qt/message_box.h"
#include "progress_dialog/ui/progress_dialog.h"
#include "run/go_sequence.h"

namespace {

using Clock = std::chrono::steady_clock;

// The times at which the event dispatcher woke up to process events, and the three longest
// stretches between two of them, each with the run log line that was the last one before it.
class PumpClock {
 public:
  explicit PumpClock(const QPlainTextEdit* memo) : memo_(memo) {}

  void Tick() {
    const Clock::time_point now = Clock::now();
    if (running_) Note(now - last_);
    last_ = now;
    line_at_last_ = memo_->blockCount() - 1;
    ++ticks_;
  }
  void Start() {
    running_ = true;
    started_ = last_ = Clock::now();
  }
  void Stop() {
    Tick();
    running_ = false;
    stopped_ = Clock::now();
  }

  double RunSeconds() const { return std::chrono::duration<double>(stopped_ - started_).count(); }
  int Ticks() const { return ticks_; }
  double Milliseconds(int rank) const { return std::chrono::duration<double, std::milli>(longest_[rank].length).count(); }
  QString LineBefore(int rank) const { return memo_->document()->findBlockByNumber(longest_[rank].line).text(); }

 private:
  struct Stretch {
    Clock::duration length{};
    int line = 0;
  };
  void Note(Clock::duration length) {
    int rank = 3;
    while (rank > 0 && length > longest_[rank - 1].length) --rank;
    if (rank == 3) return;
    for (int i = 2; i > rank; --i) longest_[i] = longest_[i - 1];
    longest_[rank] = Stretch{length, line_at_last_};
  }

  const QPlainTextEdit* memo_;
  bool running_ = false;
  Clock::time_point started_, stopped_, last_;
  Stretch longest_[3];
  int line_at_last_ = 0;
  int ticks_ = 0;
};

int Usage() {
  std::fprintf(stderr, "Usage: gui-probe [--upgrade] [--go] --from DIST --to DEST\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  SetupChoices choices;
  bool go_checks = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--upgrade")
      choices.upgrade = true;
    else if (option == "--go")
      go_checks = true;
    else if (option == "--from" && i + 1 < argc)
      choices.inst_from = argv[++i];
    else if (option == "--to" && i + 1 < argc)
      choices.inst_to = argv[++i];
    else
      return Usage();
  }
  if (choices.inst_from.empty() || choices.inst_to.empty()) return Usage();
  choices.lang_user_index = 3;  // English, Russian and German

  SetMessageBoxHandler([](const QString& text) { std::fprintf(stderr, "message: %s\n", qPrintable(text)); });
  InstallState state;
  MessageTable table;
  auto refuse = [](std::string_view text) { std::fprintf(stderr, "refused: %.*s\n", int(text.size()), text.data()); };
  DestinationLock lock;
  auto decline = [](std::string_view text) {
    std::fprintf(stderr, "declined: %.*s\n", int(text.size()), text.data());
    return false;
  };
  TGo go(state, kStandardUpgradeList);
  PumpClock clock(go.findChild<QPlainTextEdit*>(QStringLiteral("Memo1")));
  QObject::connect(QAbstractEventDispatcher::instance(), &QAbstractEventDispatcher::awake, [&clock] { clock.Tick(); });
  if (go_checks) {
    GoInteraction interaction;
    interaction.pump_events = [] { QCoreApplication::processEvents(); };
    clock.Start();
    const GoOutcome outcome = RunGoSequence(choices, state, table, lock, refuse, decline, false, true, nullptr, interaction);
    clock.Stop();
    std::printf("longest_stretch_ms %.1f\npumps %d\nchecks_s %.3f\nresult %s\n", clock.Milliseconds(0), clock.Ticks(),
                clock.RunSeconds(), outcome == GoOutcome::kReady ? "ready" : "stopped");
    return outcome == GoOutcome::kReady ? 0 : 1;
  }
  if (RunGoSequence(choices, state, table, lock, refuse, decline) != GoOutcome::kReady) return 1;
  // Keeps the loop from ever waiting idle, so every stretch measured is one of work.
  QTimer driver;
  driver.setInterval(0);
  QObject::connect(&driver, &QTimer::timeout, [&go] {
    if (go.phase() == TGo::Phase::kSettings || go.phase() == TGo::Phase::kFinished)
      go.findChild<QPushButton*>(QStringLiteral("Button1"))->click();
  });
  driver.start();
  clock.Start();
  const int result = go.exec();
  clock.Stop();
  std::printf("longest_stretch_ms %.1f\npumps %d\nrun_s %.3f\nresult %s\n", clock.Milliseconds(0), clock.Ticks(),
              clock.RunSeconds(), result == QDialog::Accepted ? "accepted" : "rejected");
  for (int rank = 0; rank < 3; ++rank)
    std::printf("stretch_%d %.1f ms after: %s\n", rank + 1, clock.Milliseconds(rank), qPrintable(clock.LineBefore(rank)));
  return result == QDialog::Accepted ? 0 : 1;
}
