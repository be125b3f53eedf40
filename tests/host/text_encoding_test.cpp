#include "host/text_encoding.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace {

TEST(TextEncoding, EveryCp866ByteSurvivesARoundTrip) {
  std::string all;
  for (int code = 0; code < 256; ++code) all += static_cast<char>(code);
  const std::string utf8 = Cp866ToUtf8(all);
  EXPECT_EQ(std::count(utf8.begin(), utf8.end(), '?'), 1);
  EXPECT_EQ(Utf8ToCp866(utf8), all);
}

TEST(TextEncoding, KnownTexts) {
  struct Case {
    std::string utf8, cp866;
  } cases[] = {
      {"plain ASCII 123", "plain ASCII 123"},
      {"Привет", "\x8F\xE0\xA8\xA2\xA5\xE2"},
      {"Ёё░", "\xF0\xF1\xB0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Utf8ToCp866(c.utf8), c.cp866) << c.utf8;
    EXPECT_EQ(Cp866ToUtf8(c.cp866), c.utf8) << c.utf8;
  }
}

TEST(TextEncoding, WhatCp866LacksBecomesAQuestionMark) {
  struct Case {
    std::string utf8, cp866;
  } cases[] = {
      {"a€b", "a?b"}, {"日本", "??"}, {"x\xFFy", "x?y"}, {"\xE2\x82z", "??z"}, {"ä", "?"}, {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToCp866(c.utf8), c.cp866) << c.utf8;
}

}  // namespace
