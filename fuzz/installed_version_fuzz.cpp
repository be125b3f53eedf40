// The version reader on arbitrary message files.
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "controlfiles/installed_version.h"
#include "fuzz_scratch.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = FreshScratchDirectory();
  std::ofstream(dir + "/kelvane.msg", std::ios::binary).write(reinterpret_cast<const char*>(data),
                                                              static_cast<std::streamsize>(size));
  const InstalledVersion version = ReadInstalledVersion(dir);
  if (version.version.size() > 48) std::abort();
  if (size == 0 && version.readable) std::abort();
  return 0;
}
