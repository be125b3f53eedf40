#include "host/text_encoding.h"

#include <iconv.h>

#include <cerrno>
#include <memory>

namespace {

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};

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

// Converts with iconv; what cannot be converted becomes one "?" per character (Skip gives the
// number of input bytes the character at the start of its argument takes).
template <typename Skip>
std::string Convert(const char* to, const char* from, std::string_view input, Skip skip) {
  iconv_t raw = iconv_open(to, from);
  std::string out;
  if (raw == reinterpret_cast<iconv_t>(-1)) {
    for (char c : input) out += static_cast<unsigned char>(c) < 0x80 ? c : '?';
    return out;
  }
  std::unique_ptr<void, IconvCloser> cd(raw);
  char* in = const_cast<char*>(input.data());
  std::size_t in_left = input.size();
  char buffer[1024];
  while (in_left > 0) {
    char* dest = buffer;
    std::size_t dest_left = sizeof buffer;
    std::size_t result = iconv(raw, &in, &in_left, &dest, &dest_left);
    out.append(buffer, static_cast<std::size_t>(dest - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    std::size_t bad = skip(std::string_view(in, in_left));
    out += '?';
    in += bad;
    in_left -= bad;
    iconv(raw, nullptr, nullptr, nullptr, nullptr);
  }
  return out;
}

}  // namespace

std::string Utf8ToCp866(std::string_view utf8) { return Convert("CP866", "UTF-8", utf8, Utf8CharacterLength); }

std::string Cp866ToUtf8(std::string_view cp866) {
  return Convert("UTF-8", "CP866", cp866, [](std::string_view) -> std::size_t { return 1; });
}
