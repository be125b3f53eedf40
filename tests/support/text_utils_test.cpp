/*
 * Checks the text helpers through tables of inputs and expected results, with loops that mostly
 * print the input of a failing row. Several rows probe a ceiling of 255 characters, where results
 * are cut instead of growing further. Path rows are built from the host's own delimiter, so the
 * same tables hold whichever slash the host uses.
 */
#include "support/text_utils.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "host/host_path.h"

namespace {

// Text already at the ceiling: AddBackslash has no room for a delimiter and must return it
// unchanged, while 254 characters still take one.
const std::string k255(255, 'x');

TEST(NumStr, Decimal) {
  EXPECT_EQ(NumStr(0), "0");
  EXPECT_EQ(NumStr(-7), "-7");
  EXPECT_EQ(NumStr(INT32_MAX), "2147483647");
  EXPECT_EQ(NumStr(INT32_MIN), "-2147483648");
}

// A tab stops the trimming, so spaces inside the outer tabs survive. The row of 300 characters
// comes back cut to 255.
TEST(TrimSpaces, OnlySpacesAreTrimmed) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"  a b  ", "a b"}, {"    ", ""}, {"", ""}, {"\ta\t", "\ta\t"}, {" \t a \t ", "\t a \t"},
      {std::string(300, 'y'), std::string(255, 'y')},
  };
  for (const Case& c : cases) EXPECT_EQ(TrimSpaces(c.in), c.out) << '"' << c.in << '"';
}

// Words are numbered from 1; number 0 and numbers past the last word give an empty string. A run
// of delimiters counts as one, so the first word of ";;abc;def" is "abc". Spaces stay in the word
// when only the semicolon delimits, hence "value " with its trailing space.
TEST(GetWord, WordsAreRunsOutsideTheDelimiters) {
  struct Case {
    unsigned n;
    std::string s;
    const CharSet* delims;
    std::string out;
  } cases[] = {
      {1, "  KEY   value  ", &kSpaceOnly, "KEY"},
      {2, "  KEY   value  ", &kSpaceOnly, "value"},
      {3, "  KEY   value  ", &kSpaceOnly, ""},
      {0, "  KEY   value  ", &kSpaceOnly, ""},
      {1, "", &kSpaceOnly, ""},
      {1, "[SYSTEM]", &kSpaceAndBrackets, "SYSTEM"},
      {1, " [ FILES&DIRS ] ; x", &kSpaceAndBrackets, "FILES&DIRS"},
      {1, "value ; comment", &kSemicolonOnly, "value "},
      {1, ";;abc;def", &kSemicolonOnly, "abc"},
      {2, ";;abc;def", &kSemicolonOnly, "def"},
      {255, "a b", &kSpaceOnly, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(GetWord(c.n, c.s, *c.delims), c.out) << c.n << " of \"" << c.s << '"';
}

TEST(GetWord, ExtraSpacesGiveTheSameWords) {
  for (unsigned n = 0; n <= 4; ++n)
    EXPECT_EQ(GetWord(n, "   A  BB   C ", kSpaceOnly), GetWord(n, "A BB C", kSpaceOnly)) << n;
}

TEST(UpperStr, MapsTheCp866PairsAndNothingElse) {
  // The result is read as unsigned char because codes from 0x80 up would turn negative where char
  // is signed and never equal the expected numbers.
  auto up = [](int code) {
    return static_cast<unsigned char>(UpperStr(std::string(1, static_cast<char>(code)))[0]);
  };
  struct Pair {
    int in, out;
  } pairs[] = {{'a', 'A'}, {'z', 'Z'}, {0xA0, 0x80}, {0xAF, 0x8F}, {0xE0, 0x90},
               {0xEF, 0x9F}, {0xF1, 0xF0}, {0xF3, 0xF2}, {0xF7, 0xF6}};
  for (const Pair& p : pairs) EXPECT_EQ(up(p.in), p.out) << std::hex << p.in;
  int changed = 0;
  for (int code = 0; code < 256; ++code) {
    const int upper = up(code);
    if (upper != code) ++changed;
    EXPECT_EQ(up(upper), upper) << "an upper-case code changes again: " << std::hex << code;
    const bool box_or_capital = (code >= 0xB0 && code <= 0xDF) || (code >= 0x80 && code <= 0x9F);
    if (box_or_capital || code == 0xF5 || code == 0xF0 || code == '`' || code == '{') {
      EXPECT_EQ(upper, code) << std::hex << code;
    }
  }
  // The sum is 26 Latin letters, 16 codes from 0xA0, 16 from 0xE0 and the single codes 0xF1, 0xF3
  // and 0xF7. Any further code that changed would break the total.
  EXPECT_EQ(changed, 26 + 16 + 16 + 3);
  // Codes 0 to 254 make exactly 255 characters, the longest text that is not cut. The zero byte at
  // the front shows that it does not end the text.
  const std::string all = [] {
    std::string s;
    for (int code = 0; code < 255; ++code) s += static_cast<char>(code);
    return s;
  }();
  EXPECT_EQ(UpperStr(all).size(), all.size());
}

// D is this host's delimiter and O the other host's, which is a plain character here.
const std::string D(1, host::kDelimiter);
const std::string O = host::kDelimiter == '/' ? "\\" : "/";

// Text of spaces alone counts as empty and gives nothing, yet trailing spaces after a name are
// kept before the delimiter. A final zero byte also keeps the delimiter away.
TEST(AddBackslash, AppendsTheHostDelimiter) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"", ""}, {"   ", ""}, {"abc", "abc" + D}, {"abc" + D, "abc" + D}, {D, D}, {"dir  ", "dir  " + D},
      {" dir", " dir" + D}, {"C:", host::IsPathEndChar(':') ? "C:" : "C:" + D}, {"a" + O, "a" + O + D},
      {std::string("ab\0", 3), std::string("ab\0", 3)},
      {std::string(254, 'x'), std::string(254, 'x') + D}, {k255, k255},
  };
  for (const Case& c : cases) EXPECT_EQ(AddBackslash(c.in), c.out) << '"' << c.in << '"';
}

// A delimiter after the last dot means the dot belongs to a directory, so there is no extension.
// The last two rows fix how far that check looks: with 63 letters between dot and delimiter it is
// noticed, with 64 it is not and "aaa" comes back.
TEST(ExtensionOf, UpToThreeCharactersAfterTheLastDot) {
  struct Case {
    std::string in, out;
  } cases[] = {
      {"file.txt", "txt"}, {"FILE.HTML", "HTM"}, {"file", ""}, {"file.", ""}, {"a.b.c", "c"},
      {".profile", "pro"}, {"dir.d" + D + "file", ""}, {"dir.d" + D + "file.z", "z"}, {"dir.d" + O + "file", "d" + O + "f"},
      {"x." + std::string(63, 'a') + D + "b", ""}, {"x." + std::string(64, 'a') + D + "b", "aaa"},
  };
  for (const Case& c : cases) EXPECT_EQ(ExtensionOf(c.in), c.out) << '"' << c.in << '"';
}

// Text that is not wholly a number gives 0, as does a decimal out of range, so the result alone
// cannot tell failure from a real zero. Hex takes no sign and at most eight digits, read as a
// 32-bit pattern: "$FFFFFFFF" is -1. Leading zeros count towards those eight digits, but do not
// limit decimals.
TEST(StrToNum, DecimalAndHexForms) {
  struct Case {
    std::string in;
    std::int32_t out;
  } cases[] = {
      {"", 0}, {"0", 0}, {"123", 123}, {"  42  ", 42}, {"+7", 7}, {"-7", -7},
      {"000000000000000012", 12}, {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN},
      {"2147483648", 0}, {"-2147483649", 0}, {"99999999999999999999", 0}, {"1 2", 0}, {"12a", 0},
      {"-", 0}, {"+", 0}, {"--1", 0}, {"\t5", 0}, {"0x10", 0}, {"$", 0}, {"$ff", 255}, {"$FF", 255},
      {" $1a ", 26}, {"$7FFFFFFF", INT32_MAX}, {"$80000000", INT32_MIN}, {"$FFFFFFFF", -1},
      {"$000000001", 0}, {"$100000000", 0}, {"-$10", 0}, {"+$10", 0}, {"$g", 0}, {"$-1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(StrToNum(c.in), c.out) << '"' << c.in << '"';
}

// When New does not hold Old, each replacement restarts the search at the front: "abab" becomes
// "baab", then "baba", then "bbaa". In the last row 200 + 100 characters are cut to 255, which
// leaves 55 of the inserted ones.
TEST(ReplaceAll, ReplacesEveryOccurrence) {
  struct Case {
    std::string s, old_text, new_text, out;
  } cases[] = {
      {"a|b|c", "|", "\r\n", "a\r\nb\r\nc"},
      {"abc", "", "x", "abc"},
      {"xyz", "q", "r", "xyz"},
      {"aabb", "ab", "", ""},                      // a removal joins a new occurrence
      {"abab", "ab", "ba", "bbaa"},                // the search starts again at the front
      {"abc", "b", "bb", "abbc"},                  // New holds Old: the inserted text is not searched
      {"aaa", "a", "aa", "aaaaaa"},
      {"a|b", "|", "x|y", "ax|yb"},
      {std::string(200, 'a') + "|", "|", std::string(100, 'b'), std::string(200, 'a') + std::string(55, 'b')},
  };
  for (const Case& c : cases) EXPECT_EQ(ReplaceAll(c.s, c.old_text, c.new_text), c.out) << '"' << c.s << '"';
}

// Each insertion into full text is cut off again, so an "a" always remains to be found. The call
// must still return, which a loop running until no match is left would not do.
TEST(ReplaceAll, EndsWhenTheTextFillsWithNewHoldingOld) {
  EXPECT_EQ(ReplaceAll(std::string(255, 'a'), "a", "aa"), std::string(255, 'a'));
}

// L is the length of key, space and new value; P is the column of the first ";" in the old line,
// counted from 1. "SYSOP J. Smith" has 14 characters, so five spaces keep the comment at column
// 20. From L = P on, one space separates value and comment, which moves right.
TEST(SetKeyValue, KeepsTheCommentColumn) {
  const std::string line = "SYSOP  Old Name    ; the sysop";  // ";" at column 20
  ASSERT_EQ(line.find(';'), 19u);
  // The capacity bounds the whole line, comment included: at 14 only "; com" is left of ";
  // comment". The first ";" starts the comment even inside a value, as the PATH row shows.
  struct Case {
    std::string line;
    unsigned capacity;
    std::string value, out;
  } cases[] = {
      {line, 255, "J. Smith", "SYSOP J. Smith     ; the sysop"},      // L < P - 1
      {line, 255, "John Smithson", "SYSOP John Smithson; the sysop"},  // L = P - 1
      {line, 255, "John Smithsons", "SYSOP John Smithsons ; the sysop"},  // L = P
      {line, 255, "John Q. Smithsons", "SYSOP John Q. Smithsons ; the sysop"},
      {"  BAUD   2400", 255, "9600", "BAUD 9600"},
      {"   KEY old ; c", 255, "new", "KEY new    ; c"},
      {"PATH c:\\a;b ; note", 255, "x", "PATH x   ;b ; note"},
      {"KEY value", 255, "", "KEY "},
      {"KEY value ; c", 255, "", "KEY       ; c"},
      {"NAME old ; c", 10, "verylongvalue", "NAME veryl"},
      {"NAME old ; comment", 14, "v", "NAME v   ; com"},
      {"K ;x", 255, std::string(252, 'v'), "K " + std::string(252, 'v') + ";"},  // no padding at 254
      {"K ;x", 255, std::string(253, 'v'), "K " + std::string(253, 'v')},
      {"K" + std::string(253, ' ') + ";", 255, std::string(251, 'v'), "K " + std::string(251, 'v') + " ;"},
  };
  for (const Case& c : cases) {
    // SetKeyValue edits its argument in place, so each row works on a copy and the original line
    // is still there for the failure message.
    std::string text = c.line;
    SetKeyValue(text, c.capacity, c.value);
    EXPECT_EQ(text, c.out) << '"' << c.line << "\" <- \"" << c.value << '"';
  }
}

TEST(DateText, PadsDayAndMonth) {
  struct Case {
    int day, month, year;
    std::string out;
  } cases[] = {{5, 3, 2026, "05-03-2026"}, {31, 12, 1999, "31-12-1999"}, {10, 10, 2030, "10-10-2030"}};
  for (const Case& c : cases) {
    // std::tm counts months from 0 and years from 1900, so 5 March 2026 is stored as 5, 2 and 126.
    std::tm t{};
    t.tm_mday = c.day;
    t.tm_mon = c.month - 1;
    t.tm_year = c.year - 1900;
    EXPECT_EQ(DateText(t), c.out);
  }
  // Without an argument the date is not known beforehand, so only its length and dashes are
  // checked.
  const std::string now = DateText();
  ASSERT_EQ(now.size(), 10u);
  for (std::size_t i : {2u, 5u}) EXPECT_EQ(now[i], '-');
}

// The parts are joined unpadded, so a tag has from three digits, one per part, to seven: two, two
// and three.
TEST(TimeTag, MinuteSecondMillisecondWithoutZeros) {
  EXPECT_EQ(TimeTag(5, 7, 45), "5745");
  EXPECT_EQ(TimeTag(0, 0, 0), "000");
  EXPECT_EQ(TimeTag(59, 59, 999), "5959999");
  const std::string now = TimeTag();
  EXPECT_GE(now.size(), 3u);
  EXPECT_LE(now.size(), 7u);
  EXPECT_EQ(now.find_first_not_of("0123456789"), std::string::npos) << now;
}

}  // namespace
