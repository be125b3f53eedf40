/*
 * Checks how DOS text is split into lines, from bytes in memory and from a file, and how a line is
 * written. One table of cases drives both ways of reading, so they must agree on line ends, Ctrl-Z
 * and the length limit. The other tests cover what only a file reader meets: buffer boundaries,
 * paths that are no regular file, and asking for the end before reading.
 */
#include "controlfiles/dos_text.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "testing/test_support.h"

namespace {

using testing_support::ScopedTempDir;
using testing_support::WriteFile;

std::vector<std::string> ReadAllLines(const std::string& path) {
  DosTextReader reader(path);
  std::vector<std::string> lines;
  std::string line;
  while (reader.ReadLine(line)) lines.push_back(line);
  EXPECT_FALSE(reader.Failed());
  return lines;
}

struct SplitCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> lines;
};

// A carriage return ends a line and takes at most one line feed with it, so "a\r\r\n" is "a" and
// an empty line. Literals are split after \x1a because a following b or c would be read as part of
// the hex escape, and the explicit length 6 keeps the text beyond its NUL.
const SplitCase kSplitCases[] = {
    {"empty text has no lines", "", {}},
    {"last line without line end", "a\r\nb", {"a", "b"}},
    {"carriage return alone ends a line", "a\r", {"a"}},
    {"line feed after carriage return belongs to the end", "a\r\nb\r\n", {"a", "b"}},
    {"carriage returns without line feed", "a\rb\r", {"a", "b"}},
    {"empty lines", "\r\n\r\n", {"", ""}},
    {"lone line feed is a character", "a\nb\r\n", {"a\nb"}},
    {"only one line feed belongs to the end", "a\r\n\nb", {"a", "\nb"}},
    {"carriage return before a line end", "a\r\r\n", {"a", ""}},
    {"ctrl-z ends the text", std::string("a\r\n\x1a") + "b\r\n", {"a"}},
    {"ctrl-z alone", "\x1a", {}},
    {"ctrl-z inside a line", std::string("ab\x1a") + "cd\r\n", {"ab"}},
    {"ctrl-z between carriage return and line feed", "a\r\x1a\n", {"a"}},
    {"long line keeps 255 characters", std::string(300, 'x') + "\r\nb", {std::string(255, 'x'), "b"}},
    {"tabs, NUL and 8-bit bytes stay", std::string("\tK\xa0\0z ", 6) + "\r\n", {std::string("\tK\xa0\0z ", 6)}},
};

TEST(DosTextTest, SplitsLinesByTheDosRules) {
  for (const SplitCase& c : kSplitCases) {
    EXPECT_EQ(SplitDosLines(c.bytes), c.lines) << c.name;
  }
}

TEST(DosTextTest, ReaderFollowsTheSameRulesOnFiles) {
  ScopedTempDir dir;
  for (const SplitCase& c : kSplitCases) {
    WriteFile(dir.Sub("TEXT.CTL"), c.bytes);
    // Written as TEXT.CTL and opened as text.ctl, so the reader must find a file whatever the case
    // of its name.
    EXPECT_EQ(ReadAllLines(dir.Sub("text.ctl")), c.lines) << c.name;
  }
}

// Lines of every length around the multiples of a read buffer put carriage returns, line feeds
// and cut lines on buffer boundaries.
TEST(DosTextTest, ReaderStreamsLinesAcrossBufferBoundaries) {
  ScopedTempDir dir;
  std::string bytes;
  std::vector<std::string> expected;
  unsigned seed = 7;
  for (int i = 0; i < 3000; ++i) {
    // A fixed seed makes the same file on each run; unsigned overflow wraps by definition.
    seed = seed * 1103515245u + 12345u;
    std::string line((seed >> 8) % 400, static_cast<char>('a' + i % 26));
    // Put inside the line, never first: after a line ended by a carriage return alone, a leading
    // line feed would be taken into that line end.
    if (line.size() > 10 && i % 3 == 0) line[5] = '\n';
    bytes += line + (i % 5 == 0 ? "\r" : "\r\n");
    expected.push_back(line.substr(0, kMaxDosLine));
  }
  for (std::size_t long_line : {65535u, 65536u, 131070u}) {
    bytes += std::string(long_line, 'z') + "\r\n";
    expected.push_back(std::string(kMaxDosLine, 'z'));
  }
  // The 70000 bytes after Ctrl-Z must not appear as a line, however far they run on.
  bytes += "last\x1a" + std::string(70000, 'q');
  expected.push_back("last");
  WriteFile(dir.Sub("big.ctl"), bytes);

  EXPECT_EQ(ReadAllLines(dir.Sub("big.ctl")), expected);
}

TEST(DosTextTest, MissingFileDirectoryOrPipeReadsAsEmpty) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipes in the file system (mkfifo)";
#else
  ScopedTempDir dir;
  // Opening a pipe for reading normally waits for a writer, and none comes here, so a reader that
  // opened it plainly would hang the test.
  ASSERT_EQ(mkfifo(dir.Sub("pipe.ctl").c_str(), 0600), 0);
  for (const std::string& path : {dir.Sub("missing.ctl"), dir.path(), dir.Sub("pipe.ctl")}) {
    DosTextReader reader(path);
    std::string line = "untouched";
    EXPECT_FALSE(reader.IsOpen()) << path;
    EXPECT_TRUE(reader.AtEnd()) << path;
    EXPECT_FALSE(reader.ReadLine(line)) << path;
    // Having nothing to read is an end, not a failure.
    EXPECT_FALSE(reader.Failed()) << path;
  }
#endif
}

TEST(DosTextTest, AtEndSeesTheLastLineEndAndCtrlZ) {
  ScopedTempDir dir;
  WriteFile(dir.Sub("a.ctl"), "a\r\n\x1a more");
  DosTextReader reader(dir.Sub("a.ctl"));
  std::string line;
  EXPECT_FALSE(reader.AtEnd());
  ASSERT_TRUE(reader.ReadLine(line));
  EXPECT_EQ(line, "a");
  // True although bytes remain in the file, because Ctrl-Z comes next.
  EXPECT_TRUE(reader.AtEnd());
}

TEST(DosTextTest, WrittenLinesEndWithCarriageReturnAndLineFeed) {
  const struct {
    std::string line;
    std::string bytes;
  } cases[] = {{"", "\r\n"}, {"KEY value", "KEY value\r\n"}, {"a\nb", "a\nb\r\n"}};
  for (const auto& c : cases) EXPECT_EQ(DosLine(c.line), c.bytes);
}

}  // namespace
