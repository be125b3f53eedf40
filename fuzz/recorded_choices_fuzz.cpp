// The reader of the record of the installation's languages on an arbitrary "setup.sel", as a
// hostile hand may leave it in a board: it never crashes, and a record it takes holds languages
// the dialogs offer (at least one user language) and reads back the same once written.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "board/recorded_choices.h"
#include "fuzz_scratch.h"
#include "installation/languages.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string& dir = FreshScratchDirectory();
  WriteScratchFile(dir + "/setup.sel", bytes);

  const auto choices = ReadRecordedChoices(dir);
  if (!choices) return 0;
  if (choices->doc_language != kEnglish && choices->doc_language != kRussian) std::abort();
  if (choices->msg_language != kEnglish && choices->msg_language != kRussian && choices->msg_language != kGerman)
    std::abort();
  if (!choices->english && !choices->russian && !choices->german) std::abort();
  WriteScratchFile(dir + "/setup.sel", RecordText(*choices));
  const auto again = ReadRecordedChoices(dir);
  if (!again || again->doc_language != choices->doc_language || again->msg_language != choices->msg_language ||
      again->english != choices->english || again->russian != choices->russian || again->german != choices->german)
    std::abort();
  return 0;
}
