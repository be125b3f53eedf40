#pragma once
// Fixtures shared by the tests: a scratch directory, a recording run view, file helpers.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "progress/run_view.h"

namespace testing_support {

/// A fresh directory under /tmp (the user's temporary directory on Windows), removed with everything in it on destruction. Restores the
/// current directory that was current at construction.
class ScopedTempDir {
 public:
  ScopedTempDir();
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;
  const std::string& path() const { return path_; }
  /// path(), the host's delimiter and Relative, whose "/" become the host's delimiter
  std::string Sub(std::string_view relative) const;

 private:
  std::string path_;
  std::string saved_cwd_;
};

/// Path with each "/" replaced by the host's delimiter (the tests write paths with "/").
std::string OnHost(std::string_view path);

/// Text with each "{root}" replaced by Root, and the "/" of the path that follows it (up to a space,
/// a colon or a line end) by the host's delimiter.
std::string WithRoot(std::string_view text, const std::string& root);

void WriteFile(const std::string& path, std::string_view contents);
std::optional<std::string> ReadFile(const std::string& path);
void MakeDirs(const std::string& path);
/// Relative paths of every file and directory below Root ("DOC/", "DOC/GUIDE.DOC"), sorted.
std::vector<std::string> ListTree(const std::string& root);

/// Records everything a run reports.
class RecordingRunView : public RunView {
 public:
  void AddLogLine(std::string_view line) override { log.emplace_back(line); }
  void ShowArchive(std::string_view name) override { archive = name; }
  void ShowFile(std::string_view name) override { file = name; }
  void SetProgress(int percent) override {
    progress = percent < 0 ? 0 : (percent > 100 ? 100 : percent);
    progress_history.push_back(progress);
  }
  int Progress() const override { return progress; }
  void ShowRunProgress(std::uint64_t done, std::uint64_t total) override { run_progress.emplace_back(done, total); }
  void PumpEvents() override { ++pumps; }
  void ShowMessage(std::string_view text) override { messages.emplace_back(text); }

  std::vector<std::string> log;
  std::vector<std::string> messages;
  std::vector<int> progress_history;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> run_progress;  ///< done and total bytes
  std::string archive;
  std::string file;
  int progress = 0;
  int pumps = 0;
};

}  // namespace testing_support
