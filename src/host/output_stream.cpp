#include "host/output_stream.h"

#include <utility>

namespace host {

bool OutputStream::Write(const std::string& text) const { return std::fputs(text.c_str(), stream_) != EOF; }

bool OutputStream::WriteBytes(std::string_view bytes) const {
  return std::fwrite(bytes.data(), 1, bytes.size(), stream_) == bytes.size();
}

bool OutputStream::Flush() const { return std::fflush(stream_) == 0; }

OutputStream StandardOutput() { return OutputStream(stdout); }

OutputStream StandardError() { return OutputStream(stderr); }

OutputFile::~OutputFile() {
  if (stream_) std::fclose(stream_);
}

OutputFile::OutputFile(OutputFile&& other) noexcept : stream_(std::exchange(other.stream_, nullptr)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
  if (this != &other) {
    if (stream_) std::fclose(stream_);
    stream_ = std::exchange(other.stream_, nullptr);
  }
  return *this;
}

}  // namespace host
