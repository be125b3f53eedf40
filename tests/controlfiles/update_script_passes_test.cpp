// All of a run's instructions for one control file are written in one pass; what they leave must be
// exactly what carrying them out one script at a time leaves, and what a plain rewrite of the whole
// file for each instruction in turn gives.

#include <cctype>
#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "controlfiles/update_script.h"
#include "testing/dos_lines.h"
#include "testing/file_size_limit.h"
#include "testing/test_support.h"

namespace {

using testing_support::DosLines;
using testing_support::ListTree;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

// Holds the situations the instructions differ on: section S three times in two spellings, keys
// followed by lone-semicolon comments, text behind a header, and a header on the very last line.
const std::string kMainFile = DosLines({"; top", "[S]", "K 1", ";", "J 2 ; c", "[T] x", "K 3", "[s]", "L 4", "; ",
                                        "M 5", "[U]", "K 6", ";", "[S]", "K 7", "J 8", "[T]"});
const std::string kAreasFile = DosLines({"[S]", "K 1", "[U]", "L 2", "[S]", "M 3"});

// Scripts of instruction chunks (an instruction line and its block) drawn from a small vocabulary,
// so that the instructions meet each other's lines: runs for one file, other files in between,
// a missing file, refused names, every kind with and without the all-occurrences mark.
std::vector<Strings> RandomChunks(unsigned seed, int count) {
  // The standard fixes the numbers this generator yields for a seed. Reducing them with % keeps it
  // that way, whereas the results of the library's distributions may differ between
  // implementations.
  std::mt19937 random(seed);
  auto pick = [&random](const Strings& from) { return from[random() % from.size()]; };
  const Strings ops = {"!", "+", "%", "!A", "+A", "%A"};
  const Strings sections = {"S", "s", "T", "U", "V"};
  const Strings keys = {"K", "J", "L", "M", "N"};
  const Strings block_lines = {"K 9 ; new", "; note", "N 1", "J 0", "[S]", "  L 5", "M ; m"};
  // Kept from one round to the next and drawn again in about one round of four, so that runs of
  // instructions for the same file arise, which is what the single pass is for.
  std::string file = "kelvane.ctl";
  std::vector<Strings> chunks;
  for (int i = 0; i < count; ++i) {
    if (random() % 4 == 0) file = pick({"kelvane.ctl", "KELVANE.CTL", "areas.ctl", "missing.ctl", "../x.ctl"});
    const std::string op = pick(ops);
    Strings chunk = {op + " " + file + " " + pick(sections) + " " + pick(keys)};
    // A delete takes no block. The others get 0 to 2 lines, so adds and replaces with an empty
    // block occur too.
    if (op[0] != '!') {
      for (unsigned lines = random() % 3; lines > 0; --lines) chunk.push_back(pick(block_lines));
    }
    chunks.push_back(chunk);
  }
  return chunks;
}

// The instructions' meaning written out plainly, one instruction at a time on the whole file, as
// an independent check on the interpreter (the chunks' words are ASCII and their block lines
// never end a block).
class OneAtATime {
 public:
  // Keys are the upper-cased names, which lets "kelvane.ctl" and "KELVANE.CTL" in a chunk reach
  // the same lines.
  OneAtATime() : files_{{"KELVANE.CTL", Split(kMainFile)}, {"AREAS.CTL", Split(kAreasFile)}} {}

  // The first line of a chunk splits into operator, file, section and key; the remaining lines are
  // the block. A refused name leaves a log line, a missing file leaves nothing, and in both cases
  // no lines change.
  void Apply(const Strings& chunk) {
    const Strings words = Words(chunk[0]);
    const std::string& op = words[0];
    const std::string& name = words[1];
    // Looking for a slash is enough here, because "../x.ctl" is the one refused name in the
    // vocabulary.
    if (name.find('/') != std::string::npos) {
      log.push_back("\"" + name + "\" is not a plain file name; the instruction is not applied");
      return;
    }
    const auto file = files_.find(Upper(name));
    if (file == files_.end()) return;
    // A two-character operator carries the all-occurrences mark: "!A" gives '!' and true, "!"
    // gives '!' and false.
    Edit(file->second, op[0], op.size() == 2, "[" + Upper(words[2]) + "]", Upper(words[3]),
         Strings(chunk.begin() + 1, chunk.end()));
  }

  std::string Contents(const std::string& name) const { return DosLines(files_.at(name)); }

  Strings log;

 private:
  // Needs a carriage return and line feed behind every line, as DosLines writes them, because the
  // next start is computed from the line end found.
  static Strings Split(const std::string& dos_text) {
    Strings lines;
    for (std::size_t start = 0; start < dos_text.size();) {
      const std::size_t end = dos_text.find("\r\n", start);
      lines.push_back(dos_text.substr(start, end - start));
      start = end + 2;
    }
    return lines;
  }

  static Strings Words(const std::string& line) {
    Strings words;
    std::istringstream in(line);
    for (std::string word; in >> word;) words.push_back(word);
    return words;
  }

  static std::string Upper(std::string text) {
    // The cast to unsigned char is required: toupper is undefined for negative values other than
    // EOF, and char may be signed.
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
  }

  static std::string FirstWord(const std::string& line) {
    const Strings words = Words(line);
    // An empty line yields an empty word, which equals no header and no key.
    return words.empty() ? std::string() : words[0];
  }

  // What an add puts at the end of a later occurrence: the first block line's first run of
  // characters other than ";".
  static std::string BeforeSemicolon(const std::string& line) {
    const std::size_t start = line.find_first_not_of(';');
    return start == std::string::npos ? std::string() : line.substr(start, line.find(';', start) - start);
  }

  static void Edit(Strings& file, char op, bool all, const std::string& header, const std::string& key,
                   const Strings& block) {
    auto word = [&file](std::size_t i) { return FirstWord(file[i]); };
    bool first = true;
    std::size_t from = 0;
    for (;;) {
      std::size_t head = from;
      while (head < file.size() && Upper(word(head)) != header) ++head;
      if (head >= file.size()) return;
      std::size_t end = head + 1;
      while (end < file.size() && !word(end).starts_with('[')) ++end;
      std::size_t at = head + 1;
      while (at < end && Upper(word(at)) != key) ++at;
      if (at < end) {
        if (op == '+') return;  // present: added nowhere
        std::size_t after = at + 1;
        while (after < file.size() && word(after) == ";") ++after;
        file.erase(file.begin() + at, file.begin() + after);
        if (op == '%' && (at == file.size() || Upper(word(at)) != key)) {
          file.insert(file.begin() + at, block.begin(), block.end());
          at += block.size();
        }
        if (at == file.size() || !all) return;
        from = at;
      } else {
        // A header on the file's last line opens no occurrence.
        if (op == '+' && !(head + 1 == file.size())) {
          Strings added = block;
          if (!first) {
            // Later occurrences: the first block line that is not a comment, before its ";".
            added.clear();
            for (const std::string& line : block) {
              const std::size_t start = line.find_first_not_of(' ');
              if (start != std::string::npos && line[start] == ';') continue;
              added.push_back(BeforeSemicolon(line));
              break;
            }
          }
          file.insert(file.begin() + end, added.begin(), added.end());
          end += added.size();
        }
        if (end == file.size() || !all) return;
        from = end;
      }
      first = false;
    }
  }

  std::map<std::string, Strings> files_;
};

class UpdateScriptPassesTest : public ::testing::Test {
 protected:
  // The script and the control files are named without a directory, so they are looked up in the
  // current one, which is set for the whole process.
  UpdateScriptPassesTest() { std::filesystem::current_path(dir_.path()); }

  void WriteControlFiles() {
    WriteFile(dir_.Sub("KELVANE.CTL"), kMainFile);
    WriteFile(dir_.Sub("AREAS.CTL"), kAreasFile);
  }

  // The empty version makes the script apply from its first line. The script file is gone after a
  // run, as the directory listings below show, so it is written anew for each call.
  bool Run(const Strings& script) {
    WriteFile(dir_.Sub("kelvane.upd"), DosLines(script));
    return RunUpdateScript("kelvane.upd", "", false, [&](std::string_view line) { log_.emplace_back(line); });
  }

  ScopedTempDir dir_;
  Strings log_;
};

TEST_F(UpdateScriptPassesTest, AWholeScriptLeavesWhatItsInstructionsLeaveOneByOne) {
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const std::vector<Strings> chunks = RandomChunks(seed, 60);

    WriteControlFiles();
    log_.clear();
    // Each chunk is a script of its own here, so no two instructions can share a pass over a file.
    for (const Strings& chunk : chunks) Run(chunk);
    // Copied out before the files are reset for the second round; ReadFile's result is
    // dereferenced, so the file must exist.
    const std::string main_one_by_one = *ReadFile(dir_.Sub("KELVANE.CTL"));
    const std::string areas_one_by_one = *ReadFile(dir_.Sub("AREAS.CTL"));
    const Strings log_one_by_one = log_;

    WriteControlFiles();
    log_.clear();
    Strings script;
    for (const Strings& chunk : chunks) script.insert(script.end(), chunk.begin(), chunk.end());
    // The same chunks in one script, where neighbouring instructions for one file may be carried
    // out together.
    Run(script);
    EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), main_one_by_one);
    EXPECT_EQ(ReadFile(dir_.Sub("AREAS.CTL")), areas_one_by_one);
    EXPECT_EQ(log_, log_one_by_one);
    EXPECT_EQ(ListTree(dir_.path()), (Strings{"AREAS.CTL", "KELVANE.CTL"}));

    // The oracle starts from its own copies of both texts. The two rounds above could agree on a
    // shared mistake, which this third way can reveal.
    OneAtATime oracle;
    for (const Strings& chunk : chunks) oracle.Apply(chunk);
    EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), oracle.Contents("KELVANE.CTL"));
    EXPECT_EQ(ReadFile(dir_.Sub("AREAS.CTL")), oracle.Contents("AREAS.CTL"));
    EXPECT_EQ(log_, oracle.log);
  }
}

// A file-size limit makes every rewrite of the large file fail half-way, as a full disk would.
TEST_F(UpdateScriptPassesTest, AFileThatCannotBeRewrittenStaysAsItWasAndEachInstructionSaysSo) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no limit of a process's file size (RLIMIT_FSIZE) to make its writes fail as on a full disk";
#else
  Strings lines = {"[S]", "K 1"};
  for (int i = 0; i < 20000; ++i) lines.push_back("LINE" + std::to_string(i) + " some value ; a comment");
  const std::string large = DosLines(lines);
  WriteFile(dir_.Sub("KELVANE.CTL"), large);
  WriteFile(dir_.Sub("AREAS.CTL"), kAreasFile);
  const Strings script = {"! kelvane.ctl S K", "+ kelvane.ctl S NEW", "NEW 1",     "% KELVANE.CTL S LINE5", "LINE5 x",
                          "! ../x.ctl S K",    "! areas.ctl S K",    "! kelvane.ctl S LINE7"};

  testing_support::ScopedFileSizeLimit limit(100 * 1024);
  ASSERT_TRUE(limit.active());
  const bool ok = Run(script);
  limit.Restore();

  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), large);
  EXPECT_EQ(ReadFile(dir_.Sub("AREAS.CTL")), DosLines({"[S]", "[U]", "L 2", "[S]", "M 3"}));
  EXPECT_EQ(ListTree(dir_.path()), (Strings{"AREAS.CTL", "KELVANE.CTL"}));
  const std::string why = " was not changed: cannot write install.tmp: File too large";
  // The pass-over is said where the script names it; each control file is written after the
  // script has been read, and a failure is said once for each of its instructions.
  EXPECT_EQ(log_, (Strings{"\"../x.ctl\" is not a plain file name; the instruction is not applied", "kelvane.ctl" + why,
                           "kelvane.ctl" + why, "KELVANE.CTL" + why, "kelvane.ctl" + why}));
#endif
}

// A run that is killed between two replacements must not leave a control file with the edits of
// some releases only: every file is replaced once, with all of the run's instructions for it,
// and only after the whole script has been read.
TEST_F(UpdateScriptPassesTest, EachControlFileIsReplacedOnceWithAllOfItsInstructions) {
  WriteControlFiles();
  const Strings script = {"V 1.50", "! kelvane.ctl S K", "+A areas.ctl S N", "N 1", "V 1.55", "% kelvane.ctl T K",
                          "K 4",    "V 1.60", "+ KELVANE.CTL U N", "N 2", "! areas.ctl U L", "V 1.61"};
  WriteFile(dir_.Sub("kelvane.upd"), DosLines(script));
  std::vector<std::pair<std::string, std::size_t>> replaced;
  bool script_read = false;
  bool written_before_the_script_was_read = false;
  UpdateScriptWatch watch;
  watch.before_replace = [&](const std::string&, std::string_view) {
    written_before_the_script_was_read |= !script_read;
    return true;
  };
  watch.replaced = [&](const std::string& path, std::size_t count) { replaced.emplace_back(path, count); };
  watch.version_line = [&](std::string_view version) { script_read = version == "1.61"; };
  EXPECT_TRUE(RunUpdateScript("kelvane.upd", "1.50", false, {}, {}, &watch));
  EXPECT_FALSE(written_before_the_script_was_read);
  EXPECT_EQ(replaced, (std::vector<std::pair<std::string, std::size_t>>{{"KELVANE.CTL", 3}, {"AREAS.CTL", 2}}));
  EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")),
            DosLines({"; top", "[S]", "J 2 ; c", "[T] x", "K 4", "[s]", "L 4", "; ", "M 5", "[U]", "K 6", ";", "N 2",
                      "[S]", "K 7", "J 8", "[T]"}));
  EXPECT_EQ(ReadFile(dir_.Sub("AREAS.CTL")), DosLines({"[S]", "K 1", "N 1", "[U]", "[S]", "M 3", "N 1"}));
}

// Five script lines outside blocks, then the two control files, each replaced with a sync.
TEST_F(UpdateScriptPassesTest, EventsRunAfterEachInstructionRemarkAndReplacedFile) {
  WriteControlFiles();
  WriteFile(dir_.Sub("kelvane.upd"),
            DosLines({"! kelvane.ctl S K", "+ kelvane.ctl S N", "N 1", "N 2", "! areas.ctl S K", "V 1.61", "; x"}));
  int pumps = 0;
  EXPECT_TRUE(RunUpdateScript("kelvane.upd", "", false, {}, [&pumps] { ++pumps; }));
  EXPECT_EQ(pumps, 7);
}

TEST_F(UpdateScriptPassesTest, ANameWithANulByteIsNoPlainFileName) {
  WriteFile(dir_.Sub("KEL"), kAreasFile);
  const std::string name("kel\0.ctl", 8);
  EXPECT_TRUE(Run({"! " + name + " S K"}));
  EXPECT_EQ(ReadFile(dir_.Sub("KEL")), kAreasFile);
  EXPECT_EQ(log_, Strings{"\"" + name + "\" is not a plain file name; the instruction is not applied"});
}

}  // namespace
