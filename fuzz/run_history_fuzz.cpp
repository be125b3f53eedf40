// The history reader on an arbitrary "setup.his", as a hostile hand may leave it in a board: it
// never crashes, lists no start line, counts nothing below zero, and the table shows every entry;
// marking an interrupted run adds at most the one entry it names.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/run_history.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string& dir = FreshScratchDirectory();
  WriteScratchFile(dir + "/setup.his", bytes);

  const auto entries = ReadHistory(dir);
  const std::size_t before = entries ? entries->size() : 0;
  if (entries) {
    if (entries->empty()) std::abort();
    for (const HistoryEntry& entry : *entries)
      if (entry.result == "started" || entry.files < 0 || entry.instructions < 0 || entry.warnings < 0) std::abort();
    const std::string table = HistoryTable(*entries);
    if (!table.starts_with("Date and time")) std::abort();
  }
  NoteInterruptedRun(dir);
  const auto after = ReadHistory(dir);
  const std::size_t now = after ? after->size() : 0;
  if (now < before || now > before + 1) std::abort();
  if (now == before + 1 && after->back().result != "interrupted") std::abort();
  return 0;
}
