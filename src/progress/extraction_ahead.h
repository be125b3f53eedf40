#pragma once
// Extracting the schedule's next archive while the current one's members are being placed: the
// placing is file-system work on one core, the extracting inflates on the others. What the
// extraction said (log lines, messages, progress) is kept and passed on when the run comes to
// that archive, so the run log stays that of one archive after the other. An extraction ahead
// that ends in an error is not used: the run extracts that archive again in its turn, so that an
// error, and a disk that the files of the archive before still filled, come out as they would.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "installation/install_state.h"
#include "zip/zip_archive.h"

/// An archive's members to extract: the archive's path and the member specifications.
struct ExtractionJob {
  std::string archive_path;
  std::vector<std::string> specifications;
  bool operator==(const ExtractionJob&) const = default;
};

/// What an extraction said, in order, to be told again through a ZipComponent's observers.
class RecordedExtraction {
 public:
  enum class Kind { kMessage, kLogLine, kExtracted };
  struct Event {
    Kind kind;
    std::string text;
    std::uint64_t bytes = 0;
  };

  /// What opening the archive said, told where SetZipFilename would have said it.
  void ReplayOpening(const ZipComponent& to) const { Replay(opening_, to); }
  /// What extracting said, told where Extract would have said it.
  void ReplayExtraction(const ZipComponent& to) const { Replay(extracting_, to); }

  std::string directory;  ///< where the members were extracted

 private:
  friend class ExtractionAhead;
  static void Replay(const std::vector<Event>& events, const ZipComponent& to);

  std::vector<Event> opening_;
  std::vector<Event> extracting_;
  bool failed_ = false;
};

class ExtractionAhead {
 public:
  /// The second directory is made beside State's TempDir, marked as TempDir is, when first needed.
  explicit ExtractionAhead(const InstallState& state);
  /// Stops an extraction under way and removes the second directory with whatever is in it.
  ~ExtractionAhead();
  ExtractionAhead(const ExtractionAhead&) = delete;
  ExtractionAhead& operator=(const ExtractionAhead&) = delete;

  /// Starts Job in the background, into whichever of TempDir and the second directory is not
  /// Placing (the directory whose members are about to be placed). Without a second directory
  /// nothing starts.
  void Start(ExtractionJob job, const std::string& placing);

  /// When the job started last is Job and it went through: waits for it, running Pump meanwhile
  /// (which may throw to end the run), and returns what it did. Otherwise stops it, removes what
  /// it extracted and returns nullopt.
  std::optional<RecordedExtraction> Take(const ExtractionJob& job, const std::function<void()>& pump);

 private:
  void Extract();
  void StopAndClear();
  /// Keeps what the background component said, with the opening's events or the extraction's.
  void Record(RecordedExtraction::Kind kind, std::string_view text, std::uint64_t bytes = 0);

  const InstallState& state_;
  std::string second_directory_;
  bool second_directory_tried_ = false;
  ZipComponent component_;
  std::mutex mutex_;
  std::condition_variable done_changed_;
  bool done_ = false;
  std::atomic<bool> cancelled_{false};  ///< read by the component's pump in the background thread
  bool opening_ = false;    ///< the background thread records into the opening's events
  std::optional<ExtractionJob> job_;
  RecordedExtraction recorded_;
  std::thread thread_;
};
