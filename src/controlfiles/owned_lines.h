#pragma once
// Texts kept in a StringCollection, owned.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "support/string_collection.h"

/// The texts of one block (or of the version list) in a StringCollection. Every text stays valid
/// until this object is destroyed, also after Clear; the destructor releases them all.
class OwnedLines {
 public:
  OwnedLines() = default;
  ~OwnedLines();
  OwnedLines(const OwnedLines&) = delete;
  OwnedLines& operator=(const OwnedLines&) = delete;

  void Add(std::string_view text);
  void Clear();
  std::int32_t Count() const { return lines_.Count; }
  /// The text at Index (0 <= Index < Count), NUL bytes included.
  std::string_view At(std::int32_t index) const;

 private:
  StringCollection lines_{5, 5};
  std::vector<std::size_t> lengths_;  // of the texts in lines_, which may hold NUL bytes
  std::vector<char*> owned_;
};
