// The distributor's check of a whole distribution: the demo distribution checks clean, and each
// faulty distribution (the demo with one fault) gives its one finding.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "demo/demo_distribution.h"
#include "distribution_check/distribution_check.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace {

using testing_support::ScopedTempDir;

using Archives = std::vector<DemoArchive>;

// Returns a reference into the caller's vector, so what a case pushes or erases is what the test
// later writes to disk. The name has to be that of an archive in the set, because the search
// result is dereferenced without a test for end().
std::vector<ZipMember>& Members(Archives& archives, std::string_view name) {
  return std::find_if(archives.begin(), archives.end(), [&](const DemoArchive& a) { return a.name == name; })->members;
}

// The predicate sees the stored member name exactly as the archive holds it, case included. If
// nothing matches, the archive stays whole and the case fails for want of its finding.
void RemoveMembers(Archives& archives, std::string_view archive, const std::function<bool(const std::string&)>& which) {
  std::erase_if(Members(archives, archive), [&](const ZipMember& member) { return which(member.name); });
}

// Matches the stored name exactly and keeps the member's position and other attributes. The name
// is expected once in the archive, since the new contents are moved into the match.
void ReplaceMember(Archives& archives, std::string_view archive, std::string_view name, std::string contents) {
  for (ZipMember& member : Members(archives, archive))
    if (member.name == name) member.contents = std::move(contents);
}

// One fault and the single finding it must lead to. Faults that can be told in terms of members go
// into change; those that need a missing or damaged file on disk go into after. Either may be left
// empty, and the test then skips that step.
struct DistributionCase {
  // Becomes part of the gtest name, so it must be unique in the table and made of letters, digits
  // or underscores.
  std::string name;
  std::function<void(Archives&)> change;  ///< applied to the demo's archives before they are written
  std::function<void(const std::string& directory)> after;  ///< applied to the written distribution
  // Compared whole with the finding's file: the archive alone, or archive/member when the finding
  // concerns the inside of one member, as in KBASE.ZIP/kelvane.upd.
  std::string file;
  CheckFinding::Severity severity;
  // Searched for within the finding's text, so wording around it may change without breaking the
  // case.
  std::string fragment;
};

// Each entry may disturb one thing only, since a second finding fails the test. In the message
// file cases the first byte counts the header characters behind it: \x08 covers "1.60beta", \x04
// covers just "1.61" and so leaves the mark out, and \x30 claims 48 where 8 follow. That byte is a
// string of its own because a hex escape takes in every hex digit after it: "\x04" written
// together with "1.61" would become another character.
const DistributionCase kDistributionCases[] = {
    {"BaseArchiveMissing", {}, [](const std::string& d) { ::unlink((d + testing_support::OnHost("/KBASE.ZIP")).c_str()); }, "KBASE.ZIP",
     CheckFinding::kError, "missing; a run refuses to start"},
    {"UtilitiesMissing", {}, [](const std::string& d) { ::unlink((d + testing_support::OnHost("/KUTIL.ZIP")).c_str()); }, "KUTIL.ZIP",
     CheckFinding::kWarning, "missing; a run installs no utilities"},
    {"NotAnArchive", {}, [](const std::string& d) { testing_support::WriteFile(d + testing_support::OnHost("/KDOC.ZIP"), "no archive here"); },
     "KDOC.ZIP", CheckFinding::kError, "No valid zip entries found"},
    {"DamagedMemberData", {},
     [](const std::string& d) {
       // The test has just written this archive, so the read is dereferenced directly. The
       // expected text names KPACK.EXE because the patch hits the first member.
       std::string bytes = *testing_support::ReadFile(d + testing_support::OnHost("/KUTIL.ZIP"));
       const auto records = testing_support::FindFirstMember(bytes);
       // The local and the central record get the same wrong checksum. They still agree with each
       // other, so the contradiction lies between the records and the data and shows when the
       // member is read.
       testing_support::Patch(bytes, records.local + testing_support::kLocalCrc, 0x12345678, 4);
       testing_support::Patch(bytes, records.central + testing_support::kCentralCrc, 0x12345678, 4);
       testing_support::WriteFile(d + testing_support::OnHost("/KUTIL.ZIP"), bytes);
     },
     "KUTIL.ZIP", CheckFinding::kError, "KPACK.EXE: Error 3 reading Zip file"},
    {"LinkMember", [](Archives& a) { Members(a, "KUTIL.ZIP").push_back({"KLINK.EXE", "/etc/passwd", false, testing_support::kUnixLink | 0777}); },
     {}, "KUTIL.ZIP", CheckFinding::kWarning, "KLINK.EXE: passed over (link)"},
    {"EncryptedMember",
     [](Archives& a) { Members(a, "KUTIL.ZIP").push_back({"SECRET.EXE", "data", false, 0, "password"}); }, {},
     "KUTIL.ZIP", CheckFinding::kWarning, "SECRET.EXE: passed over (encrypted)"},
    {"PathLeadingOutside", [](Archives& a) { Members(a, "KUTIL.ZIP").push_back({"../KFIX.EXE", "data"}); }, {},
     "KUTIL.ZIP", CheckFinding::kWarning, "../KFIX.EXE: stored path leads outside; extracted as KFIX.EXE"},
    {"NamesDifferingInCase", [](Archives& a) { Members(a, "KUTIL.ZIP").push_back({"kpack.exe", "data"}); }, {},
     "KUTIL.ZIP", CheckFinding::kWarning, "kpack.exe: passed over (the same file name as KPACK.EXE, ignoring case)"},
    // Stored names are DOS names in code page 866 ("\x8f\xe0\xae\xa3" is "Прог"), shown as the run log shows them.
    {"Cp866NameLeadingOutside",
     [](Archives& a) { Members(a, "KUTIL.ZIP").push_back({"../\x8f\xe0\xae\xa3.EXE", "data"}); }, {}, "KUTIL.ZIP",
     CheckFinding::kWarning, "../Прог.EXE: stored path leads outside; extracted as Прог.EXE"},
    {"NoGermanMenus",
     [](Archives& a) { RemoveMembers(a, "KMISC.ZIP", [](const std::string& n) { return n.ends_with(".MN2"); }); }, {},
     "KMISC.ZIP", CheckFinding::kWarning, "the menus stage has no German member (*.mn2 ending in 2)"},
    {"NoRussianDocuments",
     [](Archives& a) { RemoveMembers(a, "KDOC.ZIP", [](const std::string& n) { return n.ends_with("0"); }); }, {},
     "KDOC.ZIP", CheckFinding::kWarning, "the documents stage has no Russian member"},
    {"NoGermanMessageFile",
     [](Archives& a) { RemoveMembers(a, "KBASE.ZIP", [](const std::string& n) { return n == "kelvane.ger"; }); }, {},
     "KBASE.ZIP", CheckFinding::kWarning, "holds no kelvane.ger; German program messages stay English"},
    {"NoMessageFile",
     [](Archives& a) { RemoveMembers(a, "KBASE.ZIP", [](const std::string& n) { return n == "kelvane.msg"; }); }, {},
     "KBASE.ZIP", CheckFinding::kError, "holds no kelvane.msg; the release is unknown"},
    {"ReleaseWithoutMark", [](Archives& a) { ReplaceMember(a, "KBASE.ZIP", "kelvane.msg", std::string("\x04") + "1.61 body"); },
     {}, "KBASE.ZIP/kelvane.msg", CheckFinding::kError, "the release reads as empty"},
    {"ReleaseHeaderCut", [](Archives& a) { ReplaceMember(a, "KBASE.ZIP", "kelvane.msg", std::string("\x30") + "1.61beta"); },
     {}, "KBASE.ZIP/kelvane.msg", CheckFinding::kError, "the release cannot be read"},
    {"NoUpdateScript",
     [](Archives& a) { RemoveMembers(a, "KBASE.ZIP", [](const std::string& n) { return n == "kelvane.upd"; }); }, {},
     "KBASE.ZIP", CheckFinding::kWarning, "holds no kelvane.upd"},
    {"ScriptBehindTheRelease",
     [](Archives& a) { ReplaceMember(a, "KBASE.ZIP", "kelvane.upd", "V 1.50\r\n! kelvane.ctl System NODES\r\nV 1.60\r\n"); },
     {}, "KBASE.ZIP/kelvane.upd", CheckFinding::kWarning, "the last version line names 1.60, not the release 1.61"},
    {"ControlFileWithLineFeedsAlone",
     [](Archives& a) {
       // None of the three lines has a carriage return, hence "3 lines" in the finding. The script
       // case below mixes one bare line feed with proper line ends and expects the singular "1
       // line"; it also keeps V 1.61 as its last version line so that no second finding arises.
       ReplaceMember(a, "KCTL.ZIP", "KELVANE.CT1", "[System]\nSYSOP Sysop\nBBSNAME Kelvane BBS\n");
     },
     {}, "KCTL.ZIP/KELVANE.CT1", CheckFinding::kError, "3 lines end in a line feed alone"},
    {"ScriptWithLineFeedsAlone",
     [](Archives& a) { ReplaceMember(a, "KBASE.ZIP", "kelvane.upd", "; edited\n; on Linux\r\nV 1.60\r\nV 1.61\r\n"); },
     {}, "KBASE.ZIP/kelvane.upd", CheckFinding::kError, "1 line ends in a line feed alone"},
    {"RussianMessagesWithoutVersionHeader",
     [](Archives& a) { ReplaceMember(a, "KBASE.ZIP", "kelvane.rus", std::string("\x07") + "Kelvane messages"); }, {},
     "KBASE.ZIP/kelvane.rus", CheckFinding::kError,
     "no version header (\"alpha\", \"beta\" or \"gamma\"); a board installed with Russian program messages"},
    {"GermanMessagesOfAnOlderRelease",
     [](Archives& a) { ReplaceMember(a, "KBASE.ZIP", "kelvane.ger", std::string("\x08") + "1.60beta Meldungen"); }, {},
     "KBASE.ZIP/kelvane.ger", CheckFinding::kError,
     "its version header reads as release 1.60, kelvane.msg's as 1.61; a board installed with German program messages "
     "reads as 1.60, and its next upgrade carries out the script from that release's version line"},
    {"LongMemberName", [](Archives& a) { Members(a, "KUTIL.ZIP").push_back({"KPACKER.HELP", "help"}); }, {},
     "KUTIL.ZIP", CheckFinding::kWarning, "KPACKER.HELP: not an 8.3 name"},
};

// gtest finds this by argument-dependent lookup and prints the case name in failures in place of a
// dump of the struct's bytes.
void PrintTo(const DistributionCase& c, std::ostream* os) { *os << c.name; }

// Gives one line per finding and an empty string for none, so a test can compare the whole outcome
// with a literal and show every finding when it fails.
std::string Describe(const CheckFindings& findings) {
  std::string text;
  for (const CheckFinding& finding : findings) text += FormatFinding(finding) + "\n";
  return text;
}

// Carries no state beyond the parameter. The plain tests further down use the same suite name but
// not this fixture; the parameterized ones are listed under the Distributions/ prefix.
class DistributionCheckTest : public testing::TestWithParam<DistributionCase> {};

TEST_P(DistributionCheckTest, ReportsTheOneFault) {
  const DistributionCase& c = GetParam();
  ScopedTempDir dir;
  // The cases count on this release: their version lines and expected texts name 1.61, so a change
  // here has to be carried through the table.
  Archives archives = DemoDistribution("1.61");
  if (c.change) c.change(archives);
  for (const DemoArchive& archive : archives) testing_support::WriteArchive(dir.Sub(archive.name), archive.members);
  if (c.after) c.after(dir.path());
  // Taken once the fault is in place, so the comparison at the end covers the check alone and
  // shows that it neither adds nor removes anything in the distribution.
  const auto before = testing_support::ListTree(dir.path());

  const DistributionCheck check = CheckDistribution(dir.path());

  // This must stop the test on failure, because front() on an empty list is undefined.
  ASSERT_EQ(check.findings.size(), 1u) << Describe(check.findings);
  const CheckFinding& finding = check.findings.front();
  EXPECT_EQ(finding.file, c.file);
  EXPECT_EQ(finding.severity, c.severity);
  EXPECT_NE(finding.text.find(c.fragment), std::string::npos) << FormatFinding(finding);
  // The counters have to agree with the list: one finding of the expected severity makes its own
  // counter 1 and leaves the other at 0.
  EXPECT_EQ(check.errors, c.severity == CheckFinding::kError ? 1 : 0);
  EXPECT_EQ(check.warnings, c.severity == CheckFinding::kWarning ? 1 : 0);
  EXPECT_EQ(testing_support::ListTree(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Distributions, DistributionCheckTest, testing::ValuesIn(kDistributionCases),
                         [](const auto& info) { return info.param.name; });

// The path lies in a fresh temporary directory and is never created. The finding then carries the
// path itself where other findings carry an archive name, and the flag is set in addition to the
// error count.
TEST(DistributionCheckTest, AMissingDirectoryIsOneError) {
  ScopedTempDir dir;
  const std::string missing = dir.Sub("cdrom");
  const DistributionCheck check = CheckDistribution(missing);
  EXPECT_EQ(Describe(check.findings), missing + ": error: no such directory\n");
  EXPECT_TRUE(check.missing_directory);
  EXPECT_EQ(check.errors, 1);
}

TEST(DistributionCheckTest, TheDemoDistributionChecksClean) {
  ScopedTempDir dir;
  std::string error;
  ASSERT_TRUE(WriteDemoDistribution(dir.path(), "1.61", error)) << error;
  const DistributionCheck check = CheckDistribution(dir.path());
  // Comparing the text instead of testing for emptiness puts any unexpected findings into the
  // failure message.
  EXPECT_EQ(Describe(check.findings), "");
  const std::vector<std::string> expected_summary_lines = {
      "release: 1.61",
      "menus (KMISC.ZIP): english, russian, german",
      "texts (KMISC.ZIP): english, russian, german",
      "documents (KDOC.ZIP): english, russian, german",
      "control files (KCTL.ZIP): english, russian, german",
      "program messages (KBASE.ZIP): english, russian, german",
  };
  // Each line is looked up by itself, so the summary may hold further lines and may order them
  // differently.
  for (const std::string& line : expected_summary_lines)
    EXPECT_NE(std::find(check.summary.begin(), check.summary.end(), line), check.summary.end()) << line;
}

}  // namespace
