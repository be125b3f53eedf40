/*
 * Runs one extraction at a time on a background thread, writing into the directory that the
 * foreground is not placing from. The component's observers append events to a record instead of
 * telling anyone. Start launches the thread; Take joins it and hands the record over, for the
 * caller to replay through its own component. While the thread runs it alone changes the record,
 * and the foreground reads it only after a join, so the mutex guards just the done flag.
 */
#include "progress/extraction_ahead.h"

#include <chrono>

#include "host/file_system.h"
#include "host/host_path.h"
#include "progress/temp_dir.h"
#include "support/text_utils.h"

namespace {

// Thrown by the background component's pump to end an extraction that is no longer wanted.
struct ExtractionCancelled {};

constexpr auto kPumpInterval = std::chrono::milliseconds(15);

// Removes every file of Directory but the marker that says whose it is.
void RemoveExtractedFiles(const std::string& directory) {
  for (const std::string& name : host::ListMatchingFileNames(host::Join(directory, "*")))
    if (name != kTempDirMarker) host::DeleteFile(host::Join(directory, name));
}

}  // namespace

void RecordedExtraction::Replay(const std::vector<Event>& events, const ZipComponent& to) {
  const ZipObserver& observer = to.Observer();
  for (const Event& event : events) {
    switch (event.kind) {
      case Kind::kMessage:
        if (observer.show_message) observer.show_message(event.text);
        break;
      case Kind::kLogLine:
        if (observer.log_line) observer.log_line(event.text);
        break;
      case Kind::kExtracted:
        if (to.ExtractedObserver()) to.ExtractedObserver()(event.bytes);
        break;
    }
    // Pumping after every event lets a caller whose pump throws end a long replay between two
    // events.
    if (observer.pump) observer.pump();
  }
}

ExtractionAhead::ExtractionAhead(const InstallState& state)
    : state_(state),
      component_(ZipObserver{
          [this](std::string_view text) { Record(RecordedExtraction::Kind::kMessage, text); },
          [this](std::string_view line) { Record(RecordedExtraction::Kind::kLogLine, line); },
          [this] {
            // The throw unwinds out of the component to the catch in Extract. Relaxed order is
            // enough: the flag carries no other data, and the join orders the rest.
            if (cancelled_.load(std::memory_order_relaxed)) throw ExtractionCancelled{};
          }}) {
  component_.SetExtractedObserver(
      [this](std::uint64_t bytes) { Record(RecordedExtraction::Kind::kExtracted, {}, bytes); });
}

void ExtractionAhead::Record(RecordedExtraction::Kind kind, std::string_view text, std::uint64_t bytes) {
  (opening_ ? recorded_.opening_ : recorded_.extracting_).push_back({kind, std::string(text), bytes});
}

ExtractionAhead::~ExtractionAhead() {
  // The thread must have ended before its directory is emptied, or it could write new files into
  // it.
  StopAndClear();
  if (second_directory_.empty()) return;
  // Members taken from it but not placed yet, when the run ended meanwhile, go with it.
  RemoveExtractedFiles(second_directory_);
  RemoveTempDirectory(second_directory_);
}

void ExtractionAhead::Start(ExtractionJob job, const std::string& placing) {
  StopAndClear();
  if (!second_directory_tried_) {
    // Set before the attempt, so a directory that could not be made is not tried again at each
    // Start.
    second_directory_tried_ = true;
    // Beside TempDir, so that its members are placed by renaming as TempDir's are.
    InstallState beside = state_;
    beside.SourceDir = host::DirectoryOf(state_.TempDir.str());
    if (!beside.SourceDir.empty() && CreateTempDir(beside, [] { return TimeTag(); }))
      second_directory_ = beside.TempDir.str();
  }
  if (second_directory_.empty()) return;
  recorded_ = RecordedExtraction{};
  // The two directories alternate: while TempDir is placed the job goes to the second one, and
  // while that is placed the next job goes to TempDir.
  recorded_.directory = placing == second_directory_ ? state_.TempDir.str() : second_directory_;
  job_ = std::move(job);
  done_ = false;
  cancelled_ = false;
  thread_ = std::thread([this] { Extract(); });
}

void ExtractionAhead::Extract() {
  component_.FSpecArgs() = job_->specifications;
  opening_ = true;
  try {
    component_.SetZipFilename(job_->archive_path);
    opening_ = false;
    component_.SetExtrBaseDir(recorded_.directory);
    component_.Extract();
  } catch (...) {
    // Everything is caught, cancellation included, because an exception leaving a thread's
    // function would terminate the process.
    recorded_.failed_ = true;
  }
  const std::lock_guard lock(mutex_);
  // Set after a failure too; otherwise Take would wait forever.
  done_ = true;
  done_changed_.notify_all();
}

std::optional<RecordedExtraction> ExtractionAhead::Take(const ExtractionJob& job, const std::function<void()>& pump) {
  if (!job_) return std::nullopt;
  if (*job_ != job) {
    StopAndClear();
    return std::nullopt;
  }
  for (;;) {
    {
      std::unique_lock lock(mutex_);
      if (done_changed_.wait_for(lock, kPumpInterval, [this] { return done_; })) break;
    }
    // Called with the lock released. If it throws, the thread is still joinable, so the next Start
    // or the destructor stops it.
    if (pump) pump();
  }
  thread_.join();
  job_.reset();
  if (recorded_.failed_) {
    RemoveExtractedFiles(recorded_.directory);
    return std::nullopt;
  }
  // The extracted files stay in the record's directory and are now the caller's to place.
  return std::move(recorded_);
}

void ExtractionAhead::StopAndClear() {
  if (!thread_.joinable()) return;
  cancelled_ = true;
  thread_.join();
  RemoveExtractedFiles(recorded_.directory);
  job_.reset();
}
