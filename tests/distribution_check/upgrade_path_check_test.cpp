// setup --check NEW --previous OLD on the demo's releases: pairs of releases check clean, and a
// newer release with one fault gives its finding, with the script's line where there is one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "app/scratch_installation.h"
#include "demo/demo_control_files.h"
#include "demo/demo_distribution.h"
#include "distribution_check/upgrade_path_check.h"
#include "testing/environment.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace {

using testing_support::ScopedTempDir;
using Archives = std::vector<DemoArchive>;

// Returns a reference into Archives, so that a case edits the release in place before it is
// written out. Both names are compared exactly, case included. The reference holds only while the
// vectors of archives and members are not resized.
std::string& Member(Archives& archives, std::string_view archive, std::string_view name) {
  for (DemoArchive& entry : archives)
    if (entry.name == archive)
      for (ZipMember& member : entry.members)
        if (member.name == name) return member.contents;
  // A misspelt archive or member name ends the test here instead of leaving the release without
  // its fault.
  throw std::logic_error("no member " + std::string(name));
}

// Changes the first occurrence only; an empty To deletes the text. A missing From throws, because
// a case whose edit changed nothing would check a release without the fault it is named for.
void Replace(std::string& text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at == std::string::npos) throw std::logic_error("no '" + std::string(from) + "'");
  text.replace(at, from.size(), to);
}

// The line of the script that starts with Text, counted from 1.
int ScriptLine(const std::string& script, std::string_view text) {
  int line = 1;
  for (std::size_t at = 0; at < script.size(); ++line) {
    if (std::string_view(script).substr(at).starts_with(text)) return line;
    const std::size_t end = script.find("\r\n", at);
    if (end == std::string::npos) break;
    at = end + 2;
  }
  // 0 can't be a line, as counting starts at 1; it is also the number the cases expect of a
  // finding that names no line.
  return 0;
}

// Makes the directory first, then writes one archive for each entry under the entry's own name, so
// the directory looks like an unpacked distribution.
void WriteDistribution(const std::string& directory, const Archives& archives) {
  testing_support::MakeDirs(directory);
  for (const DemoArchive& archive : archives) testing_support::WriteArchive(directory + testing_support::OnHost("/" + std::string(archive.name)), archive.members);
}

std::string Describe(const CheckFindings& findings) {
  std::string text;
  for (const CheckFinding& finding : findings) text += FormatFinding(finding) + "\n";
  return text;
}

// The system's temporary directory is Directory while it lives.
class TemporaryDirectoryOverride {
 public:
  explicit TemporaryDirectoryOverride(const std::string& directory) {
    // The value is copied into a string before the variable is set, since the pointer getenv
    // returns may not outlive a change of the environment.
    if (const char* old = std::getenv(testing_support::kTemporaryDirectoryVariable)) saved_ = old;
    testing_support::SetEnv(testing_support::kTemporaryDirectoryVariable, directory);
  }
  ~TemporaryDirectoryOverride() {
    // A variable that was not set before is removed again rather than set to an empty string,
    // which the optional keeps apart.
    if (saved_) {
      testing_support::SetEnv(testing_support::kTemporaryDirectoryVariable, *saved_);
    } else {
      testing_support::UnsetEnv(testing_support::kTemporaryDirectoryVariable);
    }
  }

 private:
  std::optional<std::string> saved_;
};

// The newer directory comes first, the older second; both are installed with the standard upgrade
// list and without questions to a user.
UpgradePathCheck CheckPair(const std::string& new_dir, const std::string& old_dir) {
  return CheckUpgradePath(new_dir, old_dir, UnattendedScratchRun(kStandardUpgradeList));
}

TEST(UpgradePathCheckTest, TheDemoReleasesCheckCleanAgainstEachOther) {
  ScopedTempDir temp;
  // Sends scratch files into a directory of this test's own, so that the last check can see
  // leftovers. It is declared after temp and so destroyed before it: the variable is restored
  // while the directory still exists.
  const TemporaryDirectoryOverride scratch_here(temp.path());
  // Four steps from one release to the next, then the long way from 1.40 to 1.61, where one script
  // has to carry the changes of several releases at once.
  const std::pair<std::string, std::string> pairs[] = {{"1.40", "1.50"}, {"1.50", "1.55"}, {"1.55", "1.60"},
                                                       {"1.60", "1.61"}, {"1.40", "1.61"}};
  for (const auto& [older, newer] : pairs) {
    // A fresh directory for each pair keeps the archives of one pair from mixing with those of the
    // next.
    ScopedTempDir dir;
    WriteDistribution(dir.Sub("old"), DemoDistribution(older));
    WriteDistribution(dir.Sub("new"), DemoDistribution(newer));
    const UpgradePathCheck check = CheckPair(dir.Sub("new"), dir.Sub("old"));
    const FindingCounts counts = CountFindings(check.findings);
    // Notes are let through: only errors and warnings count against a pair.
    EXPECT_EQ(counts.errors + counts.warnings, 0) << older << " -> " << newer << "\n" << Describe(check.findings);
    EXPECT_EQ(check.stopped_by, 0);
  }
  // After five checks nothing may remain in the temporary directory, so each check has to clear
  // away its scratch installations.
  EXPECT_EQ(testing_support::ListTree(temp.path()), std::vector<std::string>{});
}

// One fault and the finding it must give. The fault is made in the newer release only; the older
// one stays as it was shipped.
struct PathCase {
  std::string name;
  std::string older;  ///< the release of the older distribution; the newer one is 1.61
  // May be empty, for a finding the unchanged release already gives.
  std::function<void(Archives&)> change;  ///< applied to the newer release's archives
  std::string file;
  std::string line_text;  ///< the finding names the script line that starts so; empty: no line
  CheckFinding::Severity severity;
  // A part of the finding's text; the test also uses it to pick the finding out of the list.
  std::string fragment;
};

// GoogleTest finds this overload by the argument's type and prints the case's name in messages
// instead of the bytes of the struct.
void PrintTo(const PathCase& c, std::ostream* os) { *os << c.name; }

constexpr std::string_view kScript = "KBASE.ZIP/kelvane.upd";

// Text put before "[Modem]" lands at the end of the section above it, which the findings call
// [SYSTEM]. An instruction put right after "V 1.60" belongs to that version's block, so it runs
// for a board of 1.50. The edits write "\r\n" themselves, as ScriptLine and the replaced texts
// rely on it. A fault in a CT1 member is reported under the installed .CTL name, one in CT0 or CT2
// under the path in the archive. Findings give section names in capitals, so "[Gruppe]" is
// expected as [GRUPPE].
const PathCase kPathCases[] = {
    {"KeyWithoutAdd", "1.50",
     [](Archives& a) { Replace(Member(a, "KCTL.ZIP", "KELVANE.CT1"), "[Modem]", "MAXNODES     4\r\n[Modem]"); },
     "KELVANE.CTL", "", CheckFinding::kError,
     "[SYSTEM] MAXNODES: a new installation has this key, a board upgraded from 1.50 lacks it; the update script misses an add"},
    {"KeyOnlyInTheRussianVariant", "1.50",
     [](Archives& a) { Replace(Member(a, "KCTL.ZIP", "KELVANE.CT0"), "[Modem]", "MAXNODES     4\r\n[Modem]"); },
     "KCTL.ZIP/KELVANE.CT0", "", CheckFinding::kError,
     "[SYSTEM] MAXNODES: the Russian variant of the new release has this key, the Russian variant of 1.50 upgraded by "
     "the script lacks it; the update script misses an add"},
    {"SectionOnlyInTheGermanVariant", "1.55", [](Archives& a) { Member(a, "KCTL.ZIP", "AREAS.CT2") += "[Gruppe]\r\nNAME x\r\n"; },
     "KCTL.ZIP/AREAS.CT2", "", CheckFinding::kError, "[GRUPPE]: the German variant of the new release has this section"},
    {"SectionWithoutAdd", "1.50", [](Archives& a) { Member(a, "KCTL.ZIP", "KELVANE.CT1") += "[Events]\r\nPACK 03:00\r\n"; },
     "KELVANE.CTL", "", CheckFinding::kError, "[EVENTS]: a new installation has this section"},
    {"KeyLeftBehind", "1.50", [](Archives& a) { Replace(Member(a, "KBASE.ZIP", "kelvane.upd"), "! kelvane.ctl System NODES\r\n", ""); },
     "KELVANE.CTL", "", CheckFinding::kWarning,
     "[SYSTEM] NODES: left behind: a board upgraded from 1.50 keeps this key, a new installation has none"},
    {"DeleteOfAKeyNoBoardHas", "1.50",
     [](Archives& a) { Replace(Member(a, "KBASE.ZIP", "kelvane.upd"), "V 1.60\r\n", "V 1.60\r\n! kelvane.ctl System NOSUCH\r\n"); },
     std::string(kScript), "! kelvane.ctl System NOSUCH", CheckFinding::kWarning,
     "the instruction changes nothing on a board upgraded from 1.50: [SYSTEM] of kelvane.ctl holds no NOSUCH"},
    {"AddOfAKeyThere", "1.50",
     [](Archives& a) { Replace(Member(a, "KBASE.ZIP", "kelvane.upd"), "V 1.60\r\n", "V 1.60\r\n+ kelvane.ctl System SYSOP\r\nSYSOP x\r\n"); },
     std::string(kScript), "+ kelvane.ctl System SYSOP", CheckFinding::kWarning, "[SYSTEM] of kelvane.ctl already holds SYSOP"},
    {"InstructionForAMissingSection", "1.50",
     [](Archives& a) { Replace(Member(a, "KBASE.ZIP", "kelvane.upd"), "V 1.60\r\n", "V 1.60\r\n! kelvane.ctl Events PACK\r\n"); },
     std::string(kScript), "! kelvane.ctl Events PACK", CheckFinding::kWarning, "kelvane.ctl has no section [EVENTS]"},
    {"InstructionForAFileNoBoardHas", "1.50", {}, std::string(kScript), "+ oldmodem.ctl", CheckFinding::kNote,
     "oldmodem.ctl is not on a board upgraded from 1.50; the upgrade passes the instruction over"},
    {"ControlFileLeftAsShipped", "1.60",
     [](Archives& a) { Replace(Member(a, "KCTL.ZIP", "NETMAIL.CT1"), "MAIL\\OUT\\", "MAIL\\OUTBOUND\\"); }, "NETMAIL.CTL", "",
     CheckFinding::kNote, "the upgrade leaves it as 1.60 shipped it, and the new release ships it otherwise"},
    {"ReleaseTheScriptCannotCarry", "1.60", [](Archives& a) { Replace(Member(a, "KBASE.ZIP", "kelvane.upd"), "V 1.60\r\n", ""); },
     std::string(kScript), "", CheckFinding::kError,
     "no version line carries the release 1.60: an upgrade of a board of 1.60 changes no control file"},
};

class UpgradePathCaseTest : public testing::TestWithParam<PathCase> {};

TEST_P(UpgradePathCaseTest, ReportsTheFault) {
  const PathCase& c = GetParam();
  ScopedTempDir dir;
  Archives newer = DemoDistribution("1.61");
  // Calling an empty std::function would throw, and InstructionForAFileNoBoardHas has no change.
  if (c.change) c.change(newer);
  WriteDistribution(dir.Sub("old"), DemoDistribution(c.older));
  WriteDistribution(dir.Sub("new"), newer);

  const UpgradePathCheck check = CheckPair(dir.Sub("new"), dir.Sub("old"));

  const auto found = std::find_if(check.findings.begin(), check.findings.end(), [&](const CheckFinding& finding) {
    return finding.text.find(c.fragment) != std::string::npos;
  });
  // Stops the test here, because the lines below dereference the iterator.
  ASSERT_NE(found, check.findings.end()) << Describe(check.findings);
  EXPECT_EQ(found->file, c.file);
  EXPECT_EQ(found->severity, c.severity);
  // The line is counted in the changed script, since an inserted or deleted instruction moves the
  // lines after it.
  const std::string script = Member(newer, "KBASE.ZIP", "kelvane.upd");
  EXPECT_EQ(found->line, c.line_text.empty() ? 0 : ScriptLine(script, c.line_text));
  // No other error or warning comes with it.
  const FindingCounts counts = CountFindings(check.findings);
  // A note case expects 0 here and the others exactly 1, so a fault that sets off a second error
  // or warning fails. Further notes are not counted.
  EXPECT_EQ(counts.errors + counts.warnings, c.severity == CheckFinding::kNote ? 0 : 1) << Describe(check.findings);
}

// The case names become part of the test names, so they must be unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Faults, UpgradePathCaseTest, testing::ValuesIn(kPathCases),
                         [](const auto& info) { return info.param.name; });

TEST(UpgradePathCheckTest, AnOlderDistributionThatCannotBeInstalledIsAnError) {
  ScopedTempDir dir;
  WriteDistribution(dir.Sub("new"), DemoDistribution("1.61"));
  // The older directory exists but holds no archives, so the installation from it can't succeed.
  testing_support::MakeDirs(dir.Sub("old"));
  const UpgradePathCheck check = CheckPair(dir.Sub("new"), dir.Sub("old"));
  // The failed installation gives one finding and no comparison findings on top; the assertion
  // also guards the index below.
  ASSERT_EQ(check.findings.size(), 1u) << Describe(check.findings);
  EXPECT_EQ(check.findings[0].severity, CheckFinding::kError);
  EXPECT_NE(check.findings[0].text.find("a new installation from " + dir.Sub("old") + " fails"), std::string::npos)
      << Describe(check.findings);
}

}  // namespace
