#pragma once
// Text operations on 8-bit byte strings. Every argument is read as its first 255 characters and
// every result is cut at 255 characters unless stated.
// Nothing here keeps state, reports an error or throws.

#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

#include "support/char_set.h"

/// Decimal text of Value, "-" in front when negative.
std::string NumStr(std::int32_t value);

/// S without leading and trailing spaces (code 32 only; tabs stay).
std::string TrimSpaces(std::string_view s);

/// The N-th word of S (from 1), words being maximal runs of characters not in Delims.
/// N = 0 or N beyond the last word gives an empty text.
std::string GetWord(unsigned n, std::string_view s, const CharSet& delims);

/// S upper-cased by the pairs of code page 866; the length does not change.
std::string UpperStr(std::string_view s);

/// Path followed by the host delimiter; unchanged when its last character is a path end
/// character; empty when Path is empty or spaces alone; trailing spaces stay.
std::string AddBackslash(std::string_view path);

/// Up to three characters after the last "." of Name; empty without a dot, after a trailing
/// dot, or when the dot lies in a directory part.
std::string ExtensionOf(std::string_view name);

/// Signed decimal or "$"-hex text, spaces around allowed; 0 for anything else or out of range.
std::int32_t StrToNum(std::string_view s);

/// S with every occurrence of Old replaced by New, cut at 255. An empty Old changes nothing.
/// When New contains Old, occurrences are replaced from left to right and the inserted text
/// is never searched again, so the operation always ends.
std::string ReplaceAll(std::string_view s, std::string_view old_text, std::string_view new_text);

/// Rewrites a control-file line "KEY value ; comment" as "KEY Value", keeping the comment at its
/// column where the new text is shorter, with one space before it otherwise; cut at Capacity.
void SetKeyValue(std::string& line, unsigned capacity, std::string_view value);

/// "DD-MM-YYYY" of the given local time, or of the local clock now.
std::string DateText(const std::tm& local_time);
std::string DateText();

/// Minute, second and millisecond, each without leading zeros, one after another (3 to 7 digits).
std::string TimeTag(int minute, int second, int millisecond);
std::string TimeTag();
