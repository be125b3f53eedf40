/*
 * Keeps one bit for each of the 256 byte values, so a membership test is a single lookup.
 */
#pragma once

#include <bitset>
#include <initializer_list>

/// A set of 8-bit character codes.
class CharSet {
 public:
  CharSet(std::initializer_list<unsigned char> members) {
    for (unsigned char c : members) bits_.set(c);
  }
  // A plain char can be negative, so codes from 0x80 up need the cast.
  bool Contains(char c) const { return bits_.test(static_cast<unsigned char>(c)); }

 private:
  std::bitset<256> bits_;
};

inline const CharSet kSpaceOnly{' '};
inline const CharSet kSpaceAndBrackets{' ', '[', ']'};
inline const CharSet kSemicolonOnly{';'};
