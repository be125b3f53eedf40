// Consecutive instructions for one control file are written in one pass; what they leave must be
// exactly what carrying them out one script at a time leaves.


#include <filesystem>
#include <random>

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

const std::string kMainFile = DosLines({"; top", "[S]", "K 1", ";", "J 2 ; c", "[T] x", "K 3", "[s]", "L 4", "; ",
                                        "M 5", "[U]", "K 6", ";", "[S]", "K 7", "J 8", "[T]"});
const std::string kAreasFile = DosLines({"[S]", "K 1", "[U]", "L 2", "[S]", "M 3"});

// Scripts of instruction chunks (an instruction line and its block) drawn from a small vocabulary,
// so that the instructions meet each other's lines: runs for one file, other files in between,
// a missing file, refused names, every kind with and without the all-occurrences mark.
std::vector<Strings> RandomChunks(unsigned seed, int count) {
  std::mt19937 random(seed);
  auto pick = [&random](const Strings& from) { return from[random() % from.size()]; };
  const Strings ops = {"!", "+", "%", "!A", "+A", "%A"};
  const Strings sections = {"S", "s", "T", "U", "V"};
  const Strings keys = {"K", "J", "L", "M", "N"};
  const Strings block_lines = {"K 9 ; new", "; note", "N 1", "J 0", "[S]", "  L 5", "M ; m"};
  std::string file = "kelvane.ctl";
  std::vector<Strings> chunks;
  for (int i = 0; i < count; ++i) {
    if (random() % 4 == 0) file = pick({"kelvane.ctl", "KELVANE.CTL", "areas.ctl", "missing.ctl", "../x.ctl"});
    const std::string op = pick(ops);
    Strings chunk = {op + " " + file + " " + pick(sections) + " " + pick(keys)};
    if (op[0] != '!') {
      for (unsigned lines = random() % 3; lines > 0; --lines) chunk.push_back(pick(block_lines));
    }
    chunks.push_back(chunk);
  }
  return chunks;
}

class UpdateScriptPassesTest : public ::testing::Test {
 protected:
  UpdateScriptPassesTest() { std::filesystem::current_path(dir_.path()); }

  void WriteControlFiles() {
    WriteFile(dir_.Sub("KELVANE.CTL"), kMainFile);
    WriteFile(dir_.Sub("AREAS.CTL"), kAreasFile);
  }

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
    for (const Strings& chunk : chunks) Run(chunk);
    const std::string main_one_by_one = *ReadFile(dir_.Sub("KELVANE.CTL"));
    const std::string areas_one_by_one = *ReadFile(dir_.Sub("AREAS.CTL"));
    const Strings log_one_by_one = log_;

    WriteControlFiles();
    log_.clear();
    Strings script;
    for (const Strings& chunk : chunks) script.insert(script.end(), chunk.begin(), chunk.end());
    Run(script);
    EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), main_one_by_one);
    EXPECT_EQ(ReadFile(dir_.Sub("AREAS.CTL")), areas_one_by_one);
    EXPECT_EQ(log_, log_one_by_one);
    EXPECT_EQ(ListTree(dir_.path()), (Strings{"AREAS.CTL", "KELVANE.CTL"}));
  }
}

// A file-size limit makes every rewrite of the large file fail half-way, as a full disk would.
TEST_F(UpdateScriptPassesTest, AFileThatCannotBeRewrittenStaysAsItWasAndEachInstructionSaysSo) {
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
  EXPECT_EQ(log_, (Strings{"kelvane.ctl" + why, "kelvane.ctl" + why, "KELVANE.CTL" + why,
                           "\"../x.ctl\" is not a plain file name; the instruction is not applied", "kelvane.ctl" + why}));
}

TEST_F(UpdateScriptPassesTest, EventsRunAfterEachInstructionAndRemark) {
  WriteControlFiles();
  WriteFile(dir_.Sub("kelvane.upd"), DosLines({"! kelvane.ctl S K", "+ kelvane.ctl S N", "N 1", "N 2", "V 1.61", "; x"}));
  int pumps = 0;
  EXPECT_TRUE(RunUpdateScript("kelvane.upd", "", false, {}, [&pumps] { ++pumps; }));
  EXPECT_EQ(pumps, 4);
}

TEST_F(UpdateScriptPassesTest, ANameWithANulByteIsNoPlainFileName) {
  WriteFile(dir_.Sub("KEL"), kAreasFile);
  const std::string name("kel\0.ctl", 8);
  EXPECT_TRUE(Run({"! " + name + " S K"}));
  EXPECT_EQ(ReadFile(dir_.Sub("KEL")), kAreasFile);
  EXPECT_EQ(log_, Strings{"\"" + name + "\" is not a plain file name; the instruction is not applied"});
}

}  // namespace
