// A line longer than 255 characters is cut when a control file or the update script is read; the
// run warns about it instead of cutting in silence.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "controlfiles/fresh_control_file.h"
#include "controlfiles/update_script.h"
#include "host/file_system.h"
#include "testing/test_support.h"

namespace {

using testing_support::ScopedTempDir;

// This is 302 characters, 47 more than the limit. The leading semicolon makes it a comment line,
// so the cut touches no key and no instruction.
const std::string kLongLine = "; " + std::string(300, 'x');

struct LongLineCase {
  std::string name;
  std::vector<std::pair<std::string, std::string>> files;  ///< written into the directory first
  std::function<void(const std::string& directory, const std::function<void(std::string_view)>& warn)> run;
  // The complete list in the order given, compared as a whole; an empty list asks for a run
  // without any warning.
  std::vector<std::string> warnings;
};

void PrintTo(const LongLineCase& c, std::ostream* os) { *os << c.name; }

// The script names its control files without a directory, so the working directory has to be
// changed first. A failed ASSERT leaves only this helper, and the test body still compares the
// warnings.
void RunScript(const std::string& directory, const std::function<void(std::string_view)>& warn) {
  ASSERT_TRUE(host::ChangeDirectory(directory));
  EXPECT_TRUE(RunUpdateScript("kelvane.upd", "", false, {}, {}, nullptr, warn));
}

// One warning covers all long lines of a file: two give "2 lines ... were", one gives "1 line ...
// was". The last case sits on the limit itself, where 255 characters pass uncut. kLongLine has to
// stay above this table, because the two are initialised in the order of their definition.
const LongLineCase kCases[] = {
    {"FreshControlFile",
     {{"kelvane.ctl", "[System]\r\n" + kLongLine + "\r\n" + kLongLine + "\r\nSYSOP x\r\n"}},
     [](const std::string& directory, const std::function<void(std::string_view)>& warn) {
       InstallState state;
       EXPECT_TRUE(WriteFreshControlFile(state, {}, {}, "01-01-1998", directory, warn));
     },
     {"kelvane.ctl: 2 lines longer than 255 characters were cut to 255"}},
    {"ControlFileOfTheScript",
     {{"areas.ctl", "[Area]\r\n" + kLongLine + "\r\n"}, {"kelvane.upd", "+ areas.ctl Area ACCESS\r\nACCESS 10\r\n"}},
     RunScript, {"areas.ctl: 1 line longer than 255 characters was cut to 255"}},
    {"Script",
     {{"areas.ctl", "[Area]\r\n"}, {"kelvane.upd", kLongLine + "\r\n+ areas.ctl Area ACCESS\r\nACCESS 10\r\n"}},
     RunScript, {"kelvane.upd: 1 line longer than 255 characters was cut to 255"}},
    {"LinesOf255AreNotCut",
     {{"areas.ctl", "[Area]\r\n" + std::string(255, 'y') + "\r\n"}, {"kelvane.upd", "+ areas.ctl Area ACCESS\r\nACCESS 10\r\n"}},
     RunScript, {}},
};

class LongLineWarningTest : public testing::TestWithParam<LongLineCase> {};

TEST_P(LongLineWarningTest, WarnsOncePerFile) {
  const LongLineCase& c = GetParam();
  ScopedTempDir dir;
  for (const auto& [name, text] : c.files) testing_support::WriteFile(dir.Sub(name), text);
  std::vector<std::string> warnings;
  c.run(dir.path(), [&warnings](std::string_view warning) { warnings.emplace_back(warning); });
  EXPECT_EQ(warnings, c.warnings);
}

INSTANTIATE_TEST_SUITE_P(Files, LongLineWarningTest, testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

}  // namespace
