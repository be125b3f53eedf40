#pragma once
// A text cut into its lines: messages and help texts at "\n", DOS texts shown to a person at
// "\r\n", and the program's own record files, whose last line counts only once it is complete.

#include <string_view>
#include <vector>

/// The lines of Text, each without its line end: the pieces between line ends, and the piece
/// after the last line end when it is not empty. An empty text has no lines.
std::vector<std::string_view> SplitLines(std::string_view text, std::string_view line_end = "\n");

/// The lines of Text that end in "\n", without it. What follows the last "\n" is no line: a
/// record that a killed run left half-written was never acted on.
std::vector<std::string_view> CompleteLines(std::string_view text);
