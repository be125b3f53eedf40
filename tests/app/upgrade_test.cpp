// An upgrade through `setup --unattended --upgrade` (and the registered build `setup-reg`): a board
// installed from release 1.50, changed by its sysop, upgraded with release 1.61.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "app_test_support.h"
#include "controlfiles/dos_text.h"
#include "demo/demo_distribution.h"

namespace {

using app_testing::DemoSite;
using app_testing::Lines;
using testing_support::Snapshot;
using testing_support::SnapshotDirectories;
using testing_support::WriteFile;

struct Member {
  std::string path;  ///< below the board's directory
  std::string archive;
  std::string member;
};

// The members of the upgrade list's extensions (EXE DOC OVR FAQ MSG RES RUS GER), placed over the
// installed files.
const std::vector<Member> kReplaced = {
    {"KELVANE.EXE", "KBASE.ZIP", "KELVANE.EXE"},    {"KELVANE.OVR", "KBASE.ZIP", "KELVANE.OVR"},
    {"KELVANE.RES", "KBASE.ZIP", "KELVANE.RES"},    {"kelvane.msg", "KBASE.ZIP", "kelvane.msg"},
    {"kelvane.rus", "KBASE.ZIP", "kelvane.rus"},    {"kelvane.ger", "KBASE.ZIP", "kelvane.ger"},
    {"UTIL/KPACK.EXE", "KUTIL.ZIP", "KPACK.EXE"},   {"UTIL/KUSERS.EXE", "KUTIL.ZIP", "KUSERS.EXE"},
    {"UTIL/KUSERS.OVR", "KUTIL.ZIP", "KUSERS.OVR"}, {"DOC/KELVANE.DOC", "KDOC.ZIP", "KELVANE.DO1"},
    {"DOC/KELVANE.FAQ", "KDOC.ZIP", "KELVANE.FA1"},
};
// KEL and CTL members the board lacks.
const std::vector<Member> kAdded = {
    {"DOORS.KEL", "KBASE.ZIP", "DOORS.KEL"},
    {"NETMAIL.CTL", "KCTL.ZIP", "NETMAIL.CT1"},
};
const Member kRegistrationForm = {"DOC/ORDER.REG", "KDOC.ZIP", "ORDER.RE1"};

std::string JoinDosLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The board's KELVANE.CTL after the script's instructions for 1.50, 1.55 and 1.60 (not those for
// 1.40, which would have set TEMPDIR): NODES and its comment line deleted, MAXUSERS added at the
// end of [System], HANGUP replaced, MSGBASE added at the end of [Files&Dirs].
std::string UpgradedMainControlFile(const std::string& before) {
  std::vector<std::string> lines = SplitDosLines(before);
  const auto nodes = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("NODES "); });
  if (nodes == lines.end() || nodes + 1 == lines.end() || !(nodes + 1)->starts_with("; ")) return "NODES missing";
  lines.erase(nodes, nodes + 2);
  lines.insert(std::find(lines.begin(), lines.end(), "[Modem]"),
               {"MAXUSERS     250                  ; most users on the board", "; callers beyond it are turned away"});
  const auto hangup = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return l.starts_with("HANGUP "); });
  if (hangup == lines.end()) return "HANGUP missing";
  *hangup = "HANGUP       ATH0|                ; sent to end a call";
  lines.push_back("MSGBASE      MSGS\\                ; where the message base lives");
  return JoinDosLines(lines);
}

// OLDFLAG deleted from every area; ACCESS added to every area: the whole block in the first, the
// block's first line up to its ";" in the others.
std::string UpgradedAreasControlFile() {
  const std::string access_text = "ACCESS       10" + std::string(19, ' ');
  return JoinDosLines({
      "; Kelvane message areas 1.50",
      "[Area]",
      "NAME         GENERAL              ; name of the area",
      "DIR          MSGS\\GENERAL\\        ; directory of the area",
      access_text + "; lowest security level that reads the area",
      "[Area]",
      "NAME         FILES                ; name of the area",
      "DIR          MSGS\\FILES\\          ; directory of the area",
      access_text,
      "[Area]",
      "NAME         SYSOP                ; name of the area",
      "DIR          MSGS\\SYSOP\\          ; directory of the area",
      access_text,
  });
}

struct Build {
  std::string name;
  std::string program;
  bool replaces_registration_form;
};

void PrintTo(const Build& c, std::ostream* os) { *os << c.name; }

class UpgradeTest : public testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    site_.AddDistribution("dist150", "1.50");
    const auto installed =
        site_.Run(SETUP_BINARY, {"--unattended", "--from", "dist150", "--to", "board", "--user-langs", "en"});
    ASSERT_EQ(installed.exit_status, 0) << installed.err;
    // The sysop's own changes since: the user base, the events, a message base of his own.
    WriteFile(site_.Sub("board/USERS.DAT"), "Kelvane user base\r\n1 Sysop 255\r\n2 Caller 10\r\n");
    WriteFile(site_.Sub("board/EVENTS.KEL"), "; my events\r\n02:00 PACK\r\n");
    WriteFile(site_.Sub("board/GENERAL.MSG"), "Hello from the first caller.\r\n");
  }

  DemoSite site_;  // "dist" holds release 1.61
};

TEST_P(UpgradeTest, ReplacesAddsKeepsAndAppliesTheScriptFromTheInstalledVersion) {
  const Build& build = GetParam();
  const std::string board = site_.Sub("board");
  const auto before = Snapshot(board, SnapshotDirectories::kLeftOut);
  ASSERT_EQ(before.count("NETMAIL.CTL"), 0u);

  const auto result =
      site_.Run(build.program, {"--unattended", "--upgrade", "--from", "dist", "--to", board, "--user-langs", "en"});
  ASSERT_EQ(result.exit_status, 0) << result.err;
  EXPECT_EQ(result.err, "");

  const auto release = DemoDistribution("1.61");
  auto expected = before;
  std::vector<Member> placed = kReplaced;
  placed.insert(placed.end(), kAdded.begin(), kAdded.end());
  if (build.replaces_registration_form) placed.push_back(kRegistrationForm);
  for (const Member& file : placed) expected[file.path] = DemoMember(release, file.archive, file.member);
  expected["KELVANE.CTL"] = UpgradedMainControlFile(before.at("KELVANE.CTL"));
  expected["AREAS.CTL"] = UpgradedAreasControlFile();

  // Everything else, the user's files, the menus, texts and language files and (but for the
  // registered build) ORDER.REG among them, is as it was; the script is gone.
  const auto after = Snapshot(board, SnapshotDirectories::kLeftOut);
  std::vector<std::string> after_paths, expected_paths;
  for (const auto& [path, contents] : after) after_paths.push_back(path);
  for (const auto& [path, contents] : expected) expected_paths.push_back(path);
  ASSERT_EQ(after_paths, expected_paths);
  for (const auto& [path, contents] : expected) EXPECT_EQ(after.at(path), contents) << path;

  // The log names each placed file once: the replaced and added ones and the script.
  const auto log = Lines(result.out);
  ASSERT_GE(log.size(), 3u);
  EXPECT_EQ(log.front(), "Installation started.");
  EXPECT_EQ(std::vector<std::string>(log.end() - 2, log.end()),
            (std::vector<std::string>{"Unpack finished.", "Updating CTL files ..."}));
  std::vector<std::string> placed_lines, expected_lines = {board + testing_support::OnHost("/kelvane.upd")};
  std::copy_if(log.begin(), log.end(), std::back_inserter(placed_lines),
               [&](const std::string& line) { return line.starts_with(board + testing_support::OnHost("/")); });
  for (const Member& file : placed) expected_lines.push_back(board + testing_support::OnHost("/" + std::string(file.path)));
  std::sort(placed_lines.begin(), placed_lines.end());
  std::sort(expected_lines.begin(), expected_lines.end());
  EXPECT_EQ(placed_lines, expected_lines);
  EXPECT_EQ(testing_support::TempDirsLeftIn(site_.Sub("dist")), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Builds, UpgradeTest,
                         testing::Values(Build{"Setup", SETUP_BINARY, false}, Build{"SetupReg", SETUP_REG_BINARY, true}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
