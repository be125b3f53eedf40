/*
 * Cuts a DOS name to the placed length first, so the host check judges the name really used.
 */
#include "progress/placed_name.h"

#include "host/host_path.h"

std::optional<BoundedString<80>> PlacedMemberName(std::string_view dos_name) {
  std::string_view cut = dos_name.substr(0, BoundedString<80>::kCapacity);
  // A name that fits keeps its trailing dots and spaces.
  if (cut.size() < dos_name.size())
    while (!cut.empty() && (cut.back() == '.' || cut.back() == ' ')) cut.remove_suffix(1);
  if (cut.empty() || !host::IsOrdinaryFileName(host::HostNameOfDosName(cut))) return std::nullopt;
  return BoundedString<80>(cut);
}
