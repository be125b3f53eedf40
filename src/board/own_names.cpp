#include "board/own_names.h"

#include <algorithm>
#include <iterator>

#include "installation/temporary_names.h"

std::string FoldedName(std::string_view name) {
  std::string out(name);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool IsProgramOwnName(std::string_view name) {
  static constexpr std::string_view kOwnNames[] = {"setupbak", "setup.his", "setup.lck", "setup.sel"};
  const std::string folded = FoldedName(name);
  if (std::find(std::begin(kDestinationTempFiles), std::end(kDestinationTempFiles), folded) != std::end(kDestinationTempFiles))
    return true;
  return std::find(std::begin(kOwnNames), std::end(kOwnNames), folded) != std::end(kOwnNames);
}
