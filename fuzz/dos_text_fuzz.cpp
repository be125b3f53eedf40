// DOS line splitting: never crashes; lines hold no carriage return and at most 255 characters;
// writing the lines and reading them again gives the same lines.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controlfiles/dos_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const auto lines = SplitDosLines(bytes);
  std::string written;
  for (const auto& line : lines) {
    if (line.size() > kMaxDosLine || line.find('\r') != std::string::npos) std::abort();
    if (line.find('\x1a') != std::string::npos) std::abort();
    written += DosLine(line);
  }
  if (SplitDosLines(written) != lines) std::abort();
  return 0;
}
