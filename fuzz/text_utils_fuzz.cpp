// The text utilities on arbitrary texts: no crash, no hang, results keep their capacities, words
// hold no separator, upper-casing keeps the length, trimming leaves no space at either end, and a
// replacement without an occurrence changes nothing.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "support/text_utils.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

}  // namespace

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
  const std::string_view a255 = a.substr(0, 255);

  for (const CharSet* set : {&kSpaceOnly, &kSpaceAndBrackets, &kSemicolonOnly}) {
    const std::string word = GetWord(n, a, *set);
    Check(word.size() <= 255);
    for (char ch : word) Check(!set->Contains(ch));
  }
  Check(UpperStr(a255).size() == a255.size());
  const std::string trimmed = TrimSpaces(a);
  Check(trimmed.size() <= 255 && !trimmed.starts_with(' ') && !trimmed.ends_with(' '));
  Check(ExtensionOf(a).size() <= 3);
  Check(AddBackslash(a).size() <= 255);

  std::string line(a255);
  SetKeyValue(line, n, b.substr(0, 255));
  Check(line.size() <= n && line.size() <= 255);
  StrToNum(a);
  const std::string replaced = ReplaceAll(a, b, c);
  Check(replaced.size() <= 255);
  if (a255.find(b.substr(0, 255)) == std::string_view::npos) Check(replaced == a255);
  return 0;
}
