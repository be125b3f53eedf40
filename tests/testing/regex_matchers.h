#pragma once
// Regular-expression checks that read a pattern the same way on every host (ECMAScript, as
// std::regex does): GoogleTest's own matchers use POSIX patterns on Linux and a far smaller
// language of their own on Windows.

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>

namespace testing_support {

/// Success when the whole of Text matches Pattern.
inline testing::AssertionResult MatchesPattern(const std::string& text, const std::string& pattern) {
  if (std::regex_match(text, std::regex(pattern))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << '"' << text << "\" does not match the pattern \"" << pattern << '"';
}

/// Success when a part of Text matches Pattern.
inline testing::AssertionResult ContainsPattern(const std::string& text, const std::string& pattern) {
  if (std::regex_search(text, std::regex(pattern))) return testing::AssertionSuccess();
  return testing::AssertionFailure() << '"' << text << "\" holds nothing that matches the pattern \"" << pattern << '"';
}

/// Text as a pattern that matches it literally (a Windows path's "\" included).
inline std::string Literal(std::string_view text) {
  std::string out;
  for (const char c : text) {
    if (std::string_view("^$\\.*+?()[]{}|").find(c) != std::string_view::npos) out += '\\';
    out += c;
  }
  return out;
}

}  // namespace testing_support
