/*
 * Reads DOS text line by line through one buffer, from a file or from bytes in memory, and formats
 * lines for writing. ReadLine consumes what lies between pos_ and end_ and calls Fill when that
 * runs out. The in-memory reader starts with its whole text buffered and eof_ set, so the same
 * loop serves both sources.
 */
#include "controlfiles/dos_text.h"

#include <algorithm>
#include <cstring>

#include "host/file_system.h"

namespace {

constexpr std::size_t kReadBufferSize = 64 * 1024;
constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kCtrlZ = 26;

}  // namespace

// The file is opened without waiting, so that a pipe of that name cannot hold the open.
DosTextReader::DosTextReader(std::string_view path)
    : fd_(host::OpenRegularFileForReading(host::ResolvePath(path))) {
  if (IsOpen()) buffer_.resize(kReadBufferSize);
}

DosTextReader::DosTextReader(FromBytes, std::string_view bytes)
    : buffer_(bytes), end_(bytes.size()), eof_(true) {}

bool DosTextReader::Fill() {
  // Emptying the buffer first means that after a failed fill the next AtEnd comes back here and
  // gets false again.
  pos_ = 0;
  end_ = 0;
  if (!IsOpen() || eof_) {
    eof_ = true;
    return false;
  }
  const std::int64_t got = fd_.Read(buffer_.data(), buffer_.size());
  if (got <= 0) {
    // Zero bytes is the normal end and a negative count an error; both end the text, and only
    // Failed tells them apart.
    failed_ = got < 0;
    eof_ = true;
    return false;
  }
  end_ = static_cast<std::size_t>(got);
  return true;
}

bool DosTextReader::AtEnd() {
  if (ctrl_z_) return true;
  if (pos_ == end_ && !Fill()) return true;
  if (buffer_[pos_] == kCtrlZ) ctrl_z_ = true;
  return ctrl_z_;
}

bool DosTextReader::ReadLine(std::string& line) {
  line.clear();
  if (AtEnd()) return false;
  bool cut = false;
  for (;;) {
    const char* begin = buffer_.data() + pos_;
    const std::size_t available = end_ - pos_;
    const void* cr = std::memchr(begin, kCarriageReturn, available);
    const std::size_t before_cr = cr ? static_cast<std::size_t>(static_cast<const char*>(cr) - begin) : available;
    // The search stops at the carriage return, so a Ctrl-Z beyond it is left for the next AtEnd
    // and this line is returned whole.
    const void* ctrl_z = std::memchr(begin, kCtrlZ, before_cr);
    const std::size_t taken =
        ctrl_z ? static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - begin) : before_cr;
    // A line can arrive in several pieces. With 250 characters held, 5 more fit, so a piece of 6
    // marks the line as cut; the flag keeps further pieces from counting it again.
    if (taken > kMaxDosLine - line.size() && !cut) {
      cut = true;
      ++cut_lines_;
    }
    if (line.size() < kMaxDosLine) line.append(begin, std::min(taken, kMaxDosLine - line.size()));
    pos_ += taken;
    if (ctrl_z) {
      ctrl_z_ = true;
      return true;
    }
    if (cr) {
      ++pos_;
      // The line feed may be the first byte of the next part, so that part is fetched before the
      // test.
      if (pos_ == end_ && !Fill()) return true;
      if (buffer_[pos_] == kLineFeed) ++pos_;
      return true;
    }
    if (!Fill()) return true;
  }
}

std::vector<std::string> SplitDosLines(std::string_view bytes) {
  DosTextReader reader(DosTextReader::FromBytes{}, bytes);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  return lines;
}

std::string DosLine(std::string_view line) {
  std::string out;
  out.reserve(line.size() + 2);
  out.append(line);
  out.append("\r\n");
  return out;
}

std::string CutLinesWarning(std::string_view file, std::size_t count) {
  if (count == 0) return {};
  return std::string(file) + ": " + std::to_string(count) + (count == 1 ? " line" : " lines") + " longer than " +
         std::to_string(kMaxDosLine) + " characters " + (count == 1 ? "was" : "were") + " cut to " +
         std::to_string(kMaxDosLine);
}

bool IsDosText(std::string_view bytes) { return bytes.find('\0') == std::string_view::npos; }

bool IsDosTextFile(std::string_view path) {
  host::File file = host::OpenRegularFileForReading(host::ResolvePath(path));
  if (!file.IsOpen()) return true;
  std::string buffer(kReadBufferSize, '\0');
  for (std::int64_t got; (got = file.Read(buffer.data(), buffer.size())) > 0;)
    if (!IsDosText(std::string_view(buffer.data(), static_cast<std::size_t>(got)))) return false;
  return true;
}
