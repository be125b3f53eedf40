/*
 * Keeps a std::string within a compile-time limit by cutting on every way in: construction,
 * assignment and append. The cut is silent, so code that must not lose the tail has to compare
 * sizes beforehand.
 */
#pragma once
// A byte string with a fixed capacity: assigning or appending a longer value cuts it.

#include <cstddef>
#include <string>
#include <string_view>

template <std::size_t Capacity = 255>
class BoundedString {
 public:
  static constexpr std::size_t kCapacity = Capacity;

  BoundedString() = default;
  BoundedString(std::string_view text) : text_(text.substr(0, Capacity)) {}  // NOLINT: implicit cut is the point
  BoundedString(const char* text) : BoundedString(std::string_view(text)) {}  // NOLINT
  BoundedString(const std::string& text) : BoundedString(std::string_view(text)) {}  // NOLINT

  BoundedString& operator=(std::string_view text) {
    text_.assign(text.substr(0, Capacity));
    return *this;
  }
  // The std::string and C-string overloads settle a choice that would otherwise be ambiguous
  // between the view assignment and a converted BoundedString.
  BoundedString& operator=(const std::string& text) { return *this = std::string_view(text); }
  BoundedString& operator=(const char* text) { return *this = std::string_view(text); }
  BoundedString& operator+=(std::string_view text) {
    // Only the remaining room is filled: with a capacity of 5 and "abc" held, appending "wxyz"
    // gives "abcwx".
    if (text_.size() < Capacity) text_.append(text.substr(0, Capacity - text_.size()));
    return *this;
  }

  const std::string& str() const { return text_; }
  operator std::string_view() const { return text_; }  // NOLINT
  std::size_t size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  char operator[](std::size_t i) const { return text_[i]; }
  // Overwrites in place without a range check; the index must be below size().
  void SetChar(std::size_t i, char c) { text_[i] = c; }

  friend bool operator==(const BoundedString& a, std::string_view b) { return a.text_ == b; }

 private:
  std::string text_;
};

using Text = BoundedString<255>;

/// Cuts a text at a capacity.
inline std::string CutAt(std::string_view text, std::size_t capacity) {
  return std::string(text.substr(0, capacity));
}
