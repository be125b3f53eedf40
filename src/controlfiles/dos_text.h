#pragma once
// DOS text lines as the control files and the update script hold them: a carriage return ends a
// line and a line feed right after it belongs to the line end; a lone line feed is an ordinary
// character; Ctrl-Z ends the file; a line keeps its first 255 characters and the rest of that
// line is dropped. Every written line ends with carriage return and line feed.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/file.h"

inline constexpr std::size_t kMaxDosLine = 255;

/// Reads a file line by line with a fixed buffer, so memory does not grow with the file.
class DosTextReader {
 public:
  /// Opens the file (its name looked up ignoring case); a file that cannot be opened, or that is
  /// not a regular file, reads as empty (IsOpen false).
  explicit DosTextReader(std::string_view path);
  DosTextReader(const DosTextReader&) = delete;
  DosTextReader& operator=(const DosTextReader&) = delete;

  bool IsOpen() const { return fd_.IsOpen(); }
  /// True when no line is left.
  bool AtEnd();
  /// Reads the next line into Line; false at the end of the text.
  bool ReadLine(std::string& line);
  /// True when a read of the file failed (as opposed to its normal end).
  bool Failed() const { return failed_; }
  /// Closes the file, once it is read, before the file that replaces it takes its name: Windows
  /// does not give a file's name to another while the file is open.
  void Close() { fd_.Close(); }
  /// How many of the lines read so far were longer than kMaxDosLine and cut.
  std::size_t CutLines() const { return cut_lines_; }

 private:
  struct FromBytes {};
  DosTextReader(FromBytes, std::string_view bytes);
  friend std::vector<std::string> SplitDosLines(std::string_view bytes);

  /// Replaces the consumed buffer by the next part of the file; false when nothing is left.
  bool Fill();
  host::File fd_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::size_t end_ = 0;
  bool eof_ = false;
  bool ctrl_z_ = false;
  bool failed_ = false;
  std::size_t cut_lines_ = 0;
};

/// The warning about the lines of File that were cut: "kelvane.ctl: 2 lines longer than 255
/// characters were cut to 255"; empty when Count is 0.
std::string CutLinesWarning(std::string_view file, std::size_t count);

/// The lines of a whole DOS text held in memory.
std::vector<std::string> SplitDosLines(std::string_view bytes);

/// One line as written: its bytes followed by carriage return and line feed.
std::string DosLine(std::string_view line);

/// True when Bytes can be DOS text: they hold no NUL byte. A file with one (a user base, any
/// binary file) is never rewritten as lines.
bool IsDosText(std::string_view bytes);

/// IsDosText of the whole file at Path (looked up ignoring case), read in parts; a file that
/// cannot be read counts as text, as its reading reports the failure.
bool IsDosTextFile(std::string_view path);
