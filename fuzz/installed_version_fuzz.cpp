// The version reader on arbitrary message files: it never crashes, reads a header only when the
// file holds all of it, and gives a version that is the examined header text (at most its first
// 49 characters) up to a marker word, with the alpha mark exactly when that text holds "alpha".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "controlfiles/installed_version.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string& dir = FreshScratchDirectory();
  WriteScratchFile(dir + "/kelvane.msg", bytes);
  const InstalledVersion version = ReadInstalledVersion(dir);

  const std::size_t length = size == 0 ? 0 : data[0];
  const bool complete = size > 0 && size >= 1 + length;
  if (version.readable != complete) std::abort();
  if (!complete) {
    if (!version.version.empty() || version.is_alpha) std::abort();
    return 0;
  }
  const std::string_view text = std::string_view(bytes).substr(1, length < 49 ? length : 49);
  if (version.is_alpha != (text.find("alpha") != std::string_view::npos)) std::abort();
  if (!text.starts_with(version.version)) std::abort();
  const std::string_view rest = text.substr(version.version.size());
  const bool at_marker = rest.starts_with("alpha") || rest.starts_with("beta") || rest.starts_with("gamma");
  if (!version.version.empty() && !at_marker) std::abort();
  return 0;
}
