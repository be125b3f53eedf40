// The update script edits control files and nothing else: an instruction on one of the setup
// program's own files, or on a file that is not DOS text, is passed over with a warning, the file
// stays as it was to its last byte, and the rest of the script is applied.

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "controlfiles/update_script.h"
#include "testing/dos_lines.h"
#include "testing/test_support.h"

namespace {

using testing_support::DosLines;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

const std::string kAreasFile = DosLines({"[Area]", "ACCESS 5"});
const std::string kUserBase = std::string("Kelvane user base\0\0\x01\x02", 21) + std::string(5000, '\0');

struct TargetCase {
  std::string file;      // as it is on disk
  std::string contents;
  std::string named;     // as the script names it
  std::string warning;
};

void PrintTo(const TargetCase& c, std::ostream* os) { *os << c.file; }

class UpdateScriptTargetsTest : public testing::TestWithParam<TargetCase> {
 protected:
  UpdateScriptTargetsTest() { std::filesystem::current_path(dir_.path()); }
  ScopedTempDir dir_;
};

TEST_P(UpdateScriptTargetsTest, IsPassedOverWithAWarningAndTheRestIsApplied) {
  const TargetCase& c = GetParam();
  WriteFile(dir_.Sub(c.file), c.contents);
  WriteFile(dir_.Sub("AREAS.CTL"), kAreasFile);
  WriteFile(dir_.Sub("kelvane.upd"), DosLines({"V 1.50", "+ " + c.named + " System EVIL", "EVIL 1",
                                               "% areas.ctl Area ACCESS", "ACCESS 10"}));
  Strings log, warnings;
  EXPECT_TRUE(RunUpdateScript("kelvane.upd", "1.50", false, [&](std::string_view line) { log.emplace_back(line); }, {},
                              nullptr, [&](std::string_view warning) { warnings.emplace_back(warning); }));
  EXPECT_EQ(ReadFile(dir_.Sub(c.file)), c.contents);
  EXPECT_EQ(ReadFile(dir_.Sub("AREAS.CTL")), DosLines({"[Area]", "ACCESS 10"}));
  EXPECT_EQ(warnings, Strings{c.warning});
  EXPECT_EQ(log, Strings{c.warning});
  EXPECT_FALSE(std::filesystem::exists(dir_.Sub("install.tmp")));
}

const std::string kOwn = "\" is a file of the setup program's own; the instruction is not applied";
const std::string kBinary = "\" is not DOS text (it holds a NUL byte); the instruction is not applied";

INSTANTIATE_TEST_SUITE_P(
    Targets, UpdateScriptTargetsTest,
    testing::Values(TargetCase{"setup.his", "2026-12-01 10:00:00\tnew\t\t1.50\t/d\tcompleted\t3\t0\t0\n", "setup.his",
                               "\"setup.his" + kOwn},
                    TargetCase{"setup.sel", "doc=english\nmsg=english\nusers=english\n", "SETUP.SEL", "\"SETUP.SEL" + kOwn},
                    TargetCase{"setup.lck", "", "setup.lck", "\"setup.lck" + kOwn},
                    TargetCase{"SETUPBAK", "not a directory here", "setupbak", "\"setupbak" + kOwn},
                    TargetCase{"USERS.DAT", kUserBase, "users.dat", "\"users.dat" + kBinary},
                    TargetCase{"BINARY.CTL", DosLines({"[System]", "NODES 4"}) + std::string(1, '\0'), "binary.ctl",
                               "\"binary.ctl" + kBinary}),
    [](const auto& info) {
      std::string name;
      for (char c : info.param.file)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
      return name;
    });

}  // namespace
