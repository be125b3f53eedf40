// go-probe [--upgrade] --from DIST --to DEST: the setup dialog's Go checks on Windows, with the
// window messages pumped between their steps as the dialog pumps them. Prints the longest stretch
// between two pumps, how many pumps ran and how long the checks took.

#include <chrono>
#include <cstdio>
#include <string>
#include <string_view>

#include "host/winforms/event_pump.h"
#include "run/go_sequence.h"

namespace {

using Clock = std::chrono::steady_clock;

int Usage() {
  std::fprintf(stderr, "Usage: go-probe [--upgrade] --from DIST --to DEST\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  SetupChoices choices;
  for (int i = 1; i < argc; ++i) {
    const std::string_view option = argv[i];
    if (option == "--upgrade")
      choices.upgrade = true;
    else if (option == "--from" && i + 1 < argc)
      choices.inst_from = argv[++i];
    else if (option == "--to" && i + 1 < argc)
      choices.inst_to = argv[++i];
    else
      return Usage();
  }
  if (choices.inst_from.empty() || choices.inst_to.empty()) return Usage();
  choices.lang_user_index = 3;  // English, Russian and German

  InstallState state;
  MessageTable table;
  DestinationLock lock;
  auto refuse = [](std::string_view text) { std::fprintf(stderr, "refused: %.*s\n", int(text.size()), text.data()); };
  auto replace = [](std::string_view) { return true; };
  Clock::duration longest{};
  int pumps = 0;
  const Clock::time_point started = Clock::now();
  Clock::time_point last = started;
  GoInteraction interaction;
  interaction.pump_events = [&] {
    winforms::PumpEvents();
    const Clock::time_point now = Clock::now();
    if (now - last > longest) longest = now - last;
    last = now;
    ++pumps;
  };
  const GoOutcome outcome = RunGoSequence(choices, state, table, lock, refuse, replace, false, true, nullptr, interaction);
  const Clock::time_point ended = Clock::now();
  if (ended - last > longest) longest = ended - last;
  std::printf("longest_stretch_ms %.1f\npumps %d\nchecks_s %.3f\nresult %s\n",
              std::chrono::duration<double, std::milli>(longest).count(), pumps,
              std::chrono::duration<double>(ended - started).count(), outcome == GoOutcome::kReady ? "ready" : "stopped");
  return outcome == GoOutcome::kReady ? 0 : 1;
}
