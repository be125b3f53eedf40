#pragma once
// The streams a command-line run writes its text to: standard output and error, and a log file.
// The C runtime buffers what is written; Flush passes it on. The C stream stays inside src/host.

#include <cstdio>
#include <string>
#include <string_view>

namespace host {

/// A stream to write to, owned elsewhere; the default one is none, which is not written to.
class OutputStream {
 public:
  OutputStream() = default;
  /// Writes go to Stream, which stays its owner's (only src/host and tests make one).
  explicit OutputStream(std::FILE* stream) : stream_(stream) {}

  explicit operator bool() const { return stream_ != nullptr; }
  bool operator==(const OutputStream&) const = default;

  /// Writes Text as the C runtime writes a string, up to a NUL byte it may hold; false on error.
  bool Write(const std::string& text) const;
  /// Writes all of Bytes; false on error.
  bool WriteBytes(std::string_view bytes) const;
  /// Passes on what is buffered; false (errno set) when that fails.
  bool Flush() const;

  std::FILE* Native() const { return stream_; }

 private:
  std::FILE* stream_ = nullptr;
};

OutputStream StandardOutput();
OutputStream StandardError();

/// A file written through a stream, closed when it goes out of scope.
class OutputFile {
 public:
  OutputFile() = default;
  /// Takes over Stream (only src/host makes one from a stream).
  explicit OutputFile(std::FILE* stream) : stream_(stream) {}
  ~OutputFile();
  OutputFile(OutputFile&& other) noexcept;
  OutputFile& operator=(OutputFile&& other) noexcept;

  bool IsOpen() const { return stream_ != nullptr; }
  /// The stream to write to; none when the file is not open.
  OutputStream Stream() const { return OutputStream(stream_); }

 private:
  std::FILE* stream_ = nullptr;
};

}  // namespace host
