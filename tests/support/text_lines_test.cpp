/*
 * Table-driven checks of two ways to cut text into lines: SplitLines keeps an unfinished last
 * line, while CompleteLines drops it.
 */
#include "support/text_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string_view>;

// With "\r\n" as the line end, a lone "\r" or "\n" is ordinary text and stays inside its line.
TEST(SplitLines, ALastLineWithoutItsEndCountsAndAnEmptyOneDoesNot) {
  struct Case {
    std::string text, line_end;
    Lines lines;
  } cases[] = {
      {"", "\n", {}},
      {"a", "\n", {"a"}},
      {"a\n", "\n", {"a"}},
      {"a\n\nb", "\n", {"a", "", "b"}},
      {"\n", "\n", {""}},
      {"a\r\nb\r\n", "\r\n", {"a", "b"}},
      {"a\rb\nc\r\n\r\n", "\r\n", {"a\rb\nc", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text, c.line_end), c.lines) << '"' << c.text << '"';
}

// "a\n\nb" gives "a" and an empty line here; SplitLines also returns "b".
TEST(CompleteLines, WhatFollowsTheLastLineEndIsNoLine) {
  struct Case {
    std::string text;
    Lines lines;
  } cases[] = {
      {"", {}}, {"half", {}}, {"a\n", {"a"}}, {"a\nb\nhal", {"a", "b"}}, {"\n\n", {"", ""}}, {"a\n\nb", {"a", ""}},
  };
  for (const Case& c : cases) EXPECT_EQ(CompleteLines(c.text), c.lines) << '"' << c.text << '"';
}

}  // namespace
