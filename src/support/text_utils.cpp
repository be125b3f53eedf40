#include "support/text_utils.h"

#include <cstdio>

#include "host/clock.h"
#include "host/host_path.h"
#include "support/bounded_string.h"

namespace {

constexpr std::size_t kTextCapacity = 255;

// Every operation works on a copy cut at the text capacity, as its callers' values are.
std::string_view Bounded(std::string_view s) { return s.substr(0, kTextCapacity); }

// Lower-case Russian letters lie in two separate runs in CP866, hence the two offsets: 0xA0
// becomes 0x80, while 0xE0 becomes 0x90. The single letters at the end sit directly after their
// capitals.
unsigned char UpperCp866(unsigned char c) {
  if (c >= 0x61 && c <= 0x7A) return c - 0x20;
  if (c >= 0xA0 && c <= 0xAF) return c - 0x20;
  if (c >= 0xE0 && c <= 0xEF) return c - 0x50;
  if (c == 0xF1 || c == 0xF3 || c == 0xF7) return c - 1;
  return c;
}

bool IsDecimalDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Eight digits fill all 32 bits, so "FFFFFFFF" comes back as -1. An empty text, a ninth digit or a
// character that is not hexadecimal gives 0.
std::int32_t HexToNum(std::string_view digits) {
  if (digits.empty() || digits.size() > 8) return 0;
  std::uint32_t value = 0;
  for (char c : digits) {
    int digit = HexDigitValue(c);
    if (digit < 0) return 0;
    value = (value << 4) | static_cast<std::uint32_t>(digit);
  }
  return static_cast<std::int32_t>(value);
}

std::int32_t DecimalToNum(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return 0;
  // The negative side reaches one further, so "-2147483648" is accepted while "2147483648" gives
  // 0. Testing after each digit also keeps the 64-bit value from overflowing on long input.
  const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
  std::int64_t value = 0;
  for (char c : text) {
    if (!IsDecimalDigit(c)) return 0;
    value = value * 10 + (c - '0');
    if (value > limit) return 0;
  }
  return static_cast<std::int32_t>(negative ? -value : value);
}

}  // namespace

std::string NumStr(std::int32_t value) { return std::to_string(value); }

// Only the space character is trimmed; tabs and line ends stay.
std::string TrimSpaces(std::string_view s) {
  s = Bounded(s);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return std::string(s);
}

// Words count from 1 and a run of delimiters separates only once, so word 2 of "a  b" is "b".
// Asking for word 0, or for one past the last, gives an empty text.
std::string GetWord(unsigned n, std::string_view s, const CharSet& delims) {
  s = Bounded(s);
  std::string result;
  std::size_t pos = 0;
  unsigned count = 0;
  while (pos < s.size() && count != n) {
    while (pos < s.size() && delims.Contains(s[pos])) ++pos;
    // Counted only if a character is left, so trailing delimiters do not start another word.
    if (pos < s.size()) ++count;
    while (pos < s.size() && !delims.Contains(s[pos])) {
      if (count == n) result += s[pos];
      ++pos;
    }
  }
  return result;
}

std::string UpperStr(std::string_view s) {
  std::string result(Bounded(s));
  for (char& c : result) c = static_cast<char>(UpperCp866(static_cast<unsigned char>(c)));
  return result;
}

std::string AddBackslash(std::string_view path) {
  path = Bounded(path);
  // A blank path stays empty instead of turning into a lone delimiter, which could name the root.
  if (TrimSpaces(path).empty()) return {};
  if (host::IsPathEndChar(path.back())) return std::string(path);
  std::string result(path);
  result += host::kDelimiter;
  return CutAt(result, kTextCapacity);
}

// Gives at most three characters after the last dot, in their original case: "notes.text" gives
// "tex".
std::string ExtensionOf(std::string_view name) {
  name = Bounded(name);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view after = name.substr(dot + 1);
  // A delimiter after the dot means the dot belongs to a directory name, as in a directory "v1.2"
  // holding a file without an extension.
  if (after.substr(0, 64).find(host::kDelimiter) != std::string_view::npos) return {};
  return std::string(after.substr(0, 3));
}

std::int32_t StrToNum(std::string_view s) {
  std::string text = TrimSpaces(s);
  // A leading "$" selects hexadecimal, so "$1F" gives 31.
  if (!text.empty() && text.front() == '$') return HexToNum(std::string_view(text).substr(1));
  return DecimalToNum(text);
}

std::string ReplaceAll(std::string_view s, std::string_view old_text, std::string_view new_text) {
  std::string text(Bounded(s));
  old_text = Bounded(old_text);
  new_text = Bounded(new_text);
  if (old_text.empty()) return text;
  // Inserted text that itself holds Old is never searched again, so the loop always ends.
  const bool skip_inserted = new_text.find(old_text) != std::string_view::npos;
  std::size_t from = 0;
  for (std::size_t at = text.find(old_text); at != std::string::npos; at = text.find(old_text, from)) {
    text.replace(at, old_text.size(), new_text);
    // Cut after each replacement, so the text cannot grow without limit while the loop runs.
    if (text.size() > kTextCapacity) text.resize(kTextCapacity);
    // Nothing before `at` changed and held no occurrence, so a new one can start at the
    // earliest where it overlaps the inserted text; this equals searching from the start.
    if (skip_inserted) {
      from = at + new_text.size();
    } else {
      // Steps back by one less than the length of the old text, stopping at 0: for three
      // characters found at 5, the search resumes at 3.
      from = at + 1 >= old_text.size() ? at + 1 - old_text.size() : 0;
    }
  }
  return text;
}

// Rewrites a "key value ;comment" line with a new value and tries to leave the comment in its
// column. With "Dir old   ;c" and the value "new", p is 11 and the new text has 7 characters, so 3
// spaces put the semicolon back at index 10.
void SetKeyValue(std::string& line, unsigned capacity, std::string_view value) {
  const std::size_t cap = capacity < kTextCapacity ? capacity : kTextCapacity;
  const std::string old_line(Bounded(line));
  value = Bounded(value);

  const std::size_t semicolon = old_line.find(';');
  const std::size_t p = semicolon == std::string::npos ? 0 : semicolon + 1;  // 1-based, 0 = none
  const std::string comment = p > 0 ? old_line.substr(semicolon) : std::string();

  // Only the first word of the old line survives as the key; the old value is dropped.
  std::string text = GetWord(1, old_line, kSpaceOnly);
  text += ' ';
  text += value;
  text = CutAt(text, kTextCapacity);
  text = CutAt(text, cap);

  std::size_t spaces = 0;
  if (p > 0) {
    const std::size_t l = text.size();
    // A value that reaches past the old semicolon pushes the comment right, with one space between
    // them.
    spaces = l >= p ? 1 : p - l - 1;
  }
  // Padding never takes the text past 254 characters; a longer text gets none.
  const std::size_t room = text.size() < 254 ? 254 - text.size() : 0;
  text.append(spaces < room ? spaces : room, ' ');
  text += comment;
  // The comment is last, so it is what gets cut when the line exceeds its capacity.
  line = CutAt(CutAt(text, kTextCapacity), cap);
}

std::string DateText(const std::tm& local_time) {
  char buffer[32];
  // The month in tm counts from 0 and the year from 1900, so 5 March 2001 gives "05-03-2001".
  std::snprintf(buffer, sizeof buffer, "%02d-%02d-%d", local_time.tm_mday, local_time.tm_mon + 1,
                local_time.tm_year + 1900);
  return buffer;
}

std::string DateText() {
  return DateText(host::LocalNow().calendar);
}

std::string TimeTag(int minute, int second, int millisecond) {
  // The parts are joined without padding, so the length varies: 5, 7 and 42 give "5742".
  return NumStr(minute) + NumStr(second) + NumStr(millisecond);
}

std::string TimeTag() {
  const host::LocalTime now = host::LocalNow();
  return TimeTag(now.calendar.tm_min, now.calendar.tm_sec, now.millisecond);
}
