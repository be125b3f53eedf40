#include "app/scratch_installation.h"

#include <string>

#include "app/unattended_install.h"
#include "progress/interruption.h"

namespace {

// Takes in what a scratch run shows; its log and progress are of no interest.
class MessageCollector : public RunView {
 public:
  explicit MessageCollector(std::vector<std::string>& messages) : messages_(messages) {}
  void AddLogLine(std::string_view) override {}
  void ShowArchive(std::string_view) override {}
  void ShowFile(std::string_view) override {}
  void SetProgress(int percent) override { progress_ = percent; }
  int Progress() const override { return progress_; }
  void PumpEvents() override {}
  void ShowMessage(std::string_view text) override { messages_.emplace_back(text); }

 private:
  std::vector<std::string>& messages_;
  int progress_ = 0;
};

}  // namespace

ScratchRun UnattendedScratchRun(UpgradeList upgrade_list) {
  return [upgrade_list](const std::string& from, const std::string& to, bool upgrade) {
    UnattendedOptions options;
    options.from = from;
    options.to = to;
    options.upgrade = upgrade;
    options.keep_backup = false;
    ScratchRunResult result;
    MessageCollector view(result.messages);
    result.status = RunUnattendedInstallation(options, upgrade_list, view);
    // An upgrade completes its control files before it heeds a signal; a scratch run that is only
    // looked at is stopped by it all the same.
    if (const int signal = PendingInterruption(); signal != 0) result.status = 128 + signal;
    return result;
  };
}
