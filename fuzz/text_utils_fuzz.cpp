// GetWord, SetKeyValue, StrToNum and ReplaceAll on arbitrary texts: no crash, no hang, and the
// results keep their capacities.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/text_utils.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const unsigned n = data[0];
  std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);
  // Three texts separated by NUL bytes.
  const auto first = rest.find('\0');
  const std::string_view a = rest.substr(0, first);
  std::string_view tail = first == std::string_view::npos ? std::string_view() : rest.substr(first + 1);
  const auto second = tail.find('\0');
  const std::string_view b = tail.substr(0, second);
  const std::string_view c = second == std::string_view::npos ? std::string_view() : tail.substr(second + 1);

  for (const CharSet* set : {&kSpaceOnly, &kSpaceAndBrackets, &kSemicolonOnly}) {
    if (GetWord(n, a.substr(0, 255), *set).size() > 255) std::abort();
  }
  std::string line(a.substr(0, 255));
  SetKeyValue(line, n, b.substr(0, 255));
  if (line.size() > n || line.size() > 255) std::abort();
  StrToNum(a.substr(0, 255));
  if (ReplaceAll(a.substr(0, 255), b.substr(0, 255), c.substr(0, 255)).size() > 255) std::abort();
  return 0;
}
