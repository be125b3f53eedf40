#pragma once
// Extraction of ZIP archives over libzip. The files that talk to libzip are zip_archive.cpp (the
// directory and the members' rules), zip_member_writers.cpp (the members' data) and zip_writer.cpp
// (which makes archives for the demo distribution and the tests).

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "zip/zip_reading_error.h"

/// The error the component raises for a damaged archive, one that cannot be opened, or an
/// extraction that cannot go on (disk full); its text is one of the texts above. "Error reading
/// Zip File": the archive cannot be read to its end (read failures, entries whose end record was
/// cut off); "Error 2": its records contradict each other; "Error 3": member data damaged (CRC,
/// invalid compressed data); "Error 4": a compression method that cannot be read; "Error 5": a
/// member larger than its declared size.
/// A damaged member also names the archive, the member and what was found, in Detail
/// ("KMISC.ZIP: WELCOME.AS0: CRC error", UTF-8), and its stored name in Member.
class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ZipError(const std::string& text, std::string detail, std::string member)
      : std::runtime_error(text), detail_(std::move(detail)), member_(std::move(member)) {}

  const std::string& Detail() const { return detail_; }
  const std::string& Member() const { return member_; }
  /// The text with the detail, when there is one, on a second line.
  std::string Shown() const { return detail_.empty() ? std::string(what()) : std::string(what()) + "\n" + detail_; }

 private:
  std::string detail_;
  std::string member_;
};

/// What the component tells whoever runs it.
struct ZipObserver {
  std::function<void(std::string_view)> show_message;  ///< a message box with OK
  std::function<void(std::string_view)> log_line;      ///< a line of the run log
  // Both texts are UTF-8: host paths as they are, stored names converted from code page 866.
  std::function<void()> pump;                          ///< let pending events run
};

struct OpenZipArchive;

class ZipComponent {
 public:
  explicit ZipComponent(ZipObserver observer);
  ~ZipComponent();
  ZipComponent(const ZipComponent&) = delete;
  ZipComponent& operator=(const ZipComponent&) = delete;

  /// Member specifications ("*" any run, "?" any one character, ASCII case ignored).
  std::vector<std::string>& FSpecArgs() { return spec_args_; }

  /// Whether Name matches one of the member specifications.
  static bool MatchesAny(const std::vector<std::string>& specifications, std::string_view name);

  /// Sets the archive (looked up ignoring case) and reads its directory at once; the same file set
  /// again, unchanged since then and last changed more than a second before, keeps the directory
  /// read. A missing file passes silently (Extract reports it). A file without entries, or
  /// without any entry header in its first 60000 bytes, shows kNoValidZipEntries. A damaged
  /// archive raises ZipError with one of the "reading Zip" texts; one that exists but cannot be
  /// opened (or is no regular file) raises "Cannot open file <path>".
  void SetZipFilename(std::string_view path);

  void SetExtrBaseDir(std::string_view directory) { base_dir_ = directory; }

  /// Called with a member's size once Extract has written it, for a progress display.
  void SetExtractedObserver(std::function<void(std::uint64_t)> extracted) { extracted_ = std::move(extracted); }

  /// Whom the component tells, for passing on what another component did meanwhile.
  const ZipObserver& Observer() const { return observer_; }
  const std::function<void(std::uint64_t)>& ExtractedObserver() const { return extracted_; }

  /// Writes every member whose base name matches a specification into the base directory under
  /// that base name (the stored name after its last "/" or "\"), never overwriting an existing
  /// file (names compared ignoring case) and never writing outside the base directory. Matching
  /// members that are not written (unsafe names, directories, links, encrypted members, names
  /// already present) each get a log line; a base directory that does not exist gets one and
  /// nothing is written. After the members, one message says how many matching members were
  /// skipped (directories aside) and how many were stored with a path leading outside (a root, a
  /// drive or "..") and so were extracted under their base names.
  /// A missing archive shows kNoZipFileSpecified, with the archive's path on a second line, and
  /// extracts nothing. Damaged member data (bad
  /// CRC, more bytes than declared, unsupported method) raises ZipError; a member that would not
  /// fit the free space or cannot be written logs and shows the reason and raises
  /// ZipError(kFatalDllError).
  /// The list of member specifications is emptied afterwards.
  /// Worker threads, one per core, inflate the members side by side; the observer is called from
  /// the calling thread only (pump at least every 15 ms), and the log, the files written and the
  /// error raised are those of writing the members one after another in archive order.
  void Extract();

 private:
  ZipObserver observer_;
  std::function<void(std::uint64_t)> extracted_;
  std::vector<std::string> spec_args_{"*.*"};
  std::string zip_filename_;
  std::string base_dir_;
  std::unique_ptr<OpenZipArchive> archive_;  ///< the archive set, its directory read and checked
  bool archive_missing_ = true;
};
