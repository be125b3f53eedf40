/*
 * Keeps lengths_ in step with lines_; Clear empties these two, while owned_ holds on to each text
 * until the destructor releases it.
 */
#include "controlfiles/owned_lines.h"

OwnedLines::~OwnedLines() {
  for (char* text : owned_) DisposeStr(text);
}

void OwnedLines::Add(std::string_view text) {
  owned_.push_back(NewStr(text));
  lines_.Insert(owned_.back());
  lengths_.push_back(text.size());
}

void OwnedLines::Clear() {
  lines_.Clear();
  lengths_.clear();
}

std::string_view OwnedLines::At(std::int32_t index) const {
  return std::string_view(lines_.At(index), lengths_[static_cast<std::size_t>(index)]);
}
