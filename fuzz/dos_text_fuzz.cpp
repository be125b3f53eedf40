// DOS line splitting: never crashes; lines hold no carriage return, no Ctrl-Z and at most 255
// characters; writing the lines and reading them again gives the same lines; and the file reader,
// which reads in blocks, gives the same lines as the text held in memory also when a block ends
// anywhere inside the input (a first line of filler moves the input across the block's end).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controlfiles/dos_text.h"
#include "fuzz_scratch.h"

namespace {

// The reader's block size; a filler of this length less a few bytes puts the block's end
// inside the input.
constexpr std::size_t kReaderBlock = 64 * 1024;

std::vector<std::string> ReadLinesFromFile(const std::string& path) {
  DosTextReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  if (reader.Failed() || !reader.AtEnd()) std::abort();
  return lines;
}

}  // namespace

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

  const std::string& dir = FreshScratchDirectory();
  const std::string path = dir + "/text.ctl";
  WriteScratchFile(path, bytes);
  if (ReadLinesFromFile(path) != lines) std::abort();

  const std::size_t into_input = size == 0 ? 0 : data[0] % (size < 64 ? size : 64);
  const std::string filler = std::string(kReaderBlock - 2 - into_input, 'f') + "\r\n";
  WriteScratchFile(path, filler + bytes);
  if (ReadLinesFromFile(path) != SplitDosLines(filler + bytes)) std::abort();
  return 0;
}
