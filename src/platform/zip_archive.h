#pragma once
// Extraction of ZIP archives over libzip: the only file that talks to libzip is zip_archive.cpp
// (and zip_writer.cpp, which makes archives for the demo distribution and the tests).

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

/// Texts the component shows in a message box or raises.
inline constexpr std::string_view kNoZipFileSpecified = "Error - no zip file specified";
inline constexpr std::string_view kNoValidZipEntries = "No valid zip entries found";
inline constexpr std::string_view kErrorReadingZip = "Error reading Zip File";
inline constexpr std::string_view kError2ReadingZip = "Error 2 reading Zip file";
inline constexpr std::string_view kError3ReadingZip = "Error 3 reading Zip file";
inline constexpr std::string_view kError4ReadingZip = "Error 4 reading Zip file";
inline constexpr std::string_view kError5ReadingZip = "Error 5 reading Zip file";
inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view kFatalDllError = "Fatal DLL Error: abort exception";

/// The error the component raises for a damaged archive, one that cannot be opened, or an
/// extraction that cannot go on (disk full); its text is one of the texts above.
class ZipError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// What the component tells whoever runs it.
struct ZipObserver {
  std::function<void(std::string_view)> show_message;  ///< a message box with OK
  std::function<void(std::string_view)> log_line;      ///< a line of the run log
  std::function<void()> pump;                          ///< let pending events run
};

class ZipComponent {
 public:
  explicit ZipComponent(ZipObserver observer);
  ~ZipComponent();
  ZipComponent(const ZipComponent&) = delete;
  ZipComponent& operator=(const ZipComponent&) = delete;

  /// Member specifications ("*" any run, "?" any one character, ASCII case ignored).
  std::vector<std::string>& FSpecArgs() { return spec_args_; }

  /// Sets the archive and reads its directory at once. A missing file passes silently (Extract
  /// reports it). A file without entries shows kNoValidZipEntries. A damaged archive raises
  /// ZipError with one of the "reading Zip" texts; one that exists but cannot be opened raises
  /// "Cannot open file <path>".
  void SetZipFilename(std::string_view path);

  void SetExtrBaseDir(std::string_view directory) { base_dir_ = directory; }

  /// Writes every member that matches a specification into the base directory under the base
  /// name of its stored name ("/" and "\" both separate), never overwriting an existing file and
  /// never writing outside the base directory. Members that are not written (unsafe names,
  /// directories, links, encrypted members, names already present) each get a log line.
  /// A missing archive shows kNoZipFileSpecified and extracts nothing. Damaged member data (bad
  /// CRC, more bytes than declared, unsupported method) raises ZipError; a member that would not
  /// fit the free space or cannot be written logs the reason and raises ZipError(kFatalDllError).
  /// The specification list is emptied afterwards.
  void Extract();

 private:
  struct Archive;
  ZipObserver observer_;
  std::vector<std::string> spec_args_{"*.*"};
  std::string zip_filename_;
  std::string base_dir_;
  std::unique_ptr<Archive> archive_;
};
