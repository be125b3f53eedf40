#include "host/text_encoding.h"

#include <cerrno>
#include <memory>

namespace {

// Length of the well-formed UTF-8 character at the start of Text; 1 for a byte that starts none.
std::size_t Utf8CharacterLength(std::string_view text) {
  const auto lead = static_cast<unsigned char>(text.front());
  std::size_t length = 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4;
  if (length > text.size()) return 1;
  for (std::size_t i = 1; i < length; ++i)
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return 1;
  return length;
}

}  // namespace

#ifdef _WIN32
#include "windows/text_encoding.inc"
#else
#include "unix/text_encoding.inc"
#endif
