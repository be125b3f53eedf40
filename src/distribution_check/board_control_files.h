#pragma once
// The control files of a board: the files of its directory whose extension is CTL.

#include <map>
#include <string>
#include <string_view>

/// Name (as stored) -> contents, keyed by the upper-cased name so two boards pair up.
struct BoardControlFile {
  std::string name;
  std::string bytes;
};
using BoardControlFiles = std::map<std::string, BoardControlFile>;

BoardControlFiles ReadBoardControlFiles(std::string_view directory);

/// Writes the files into Directory (which exists); false when one cannot be written.
bool WriteBoardControlFiles(const BoardControlFiles& files, std::string_view directory);
