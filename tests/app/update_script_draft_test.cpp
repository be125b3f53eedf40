// setup --draft-update-script: the draft between two of the demo's releases, carried out by the
// upgrade's interpreter on the older release's control files, gives the newer release's sections
// and keys.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "app/scratch_installation.h"
#include "controlfiles/update_script.h"
#include "demo/demo_control_files.h"
#include "demo/demo_distribution.h"
#include "distribution_check/control_file_outline.h"
#include "distribution_check/distribution_draft.h"
#include "distribution_check/update_script_draft.h"
#include "host/file_system.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace {

using testing_support::ScopedTempDir;

// The English control files a release ships, under the names a board gives them.
BoardControlFiles ShippedControlFiles(const std::string& release) {
  // Keyed by the name on the board, so that the files of two releases can be matched by key.
  BoardControlFiles files;
  for (const DemoArchive& archive : DemoDistribution(release)) {
    if (archive.name != "KCTL.ZIP") continue;
    for (const ZipMember& member : archive.members) {
      // A trailing "1" marks the English file of the archive; members with other endings are left
      // out.
      if (!member.name.ends_with("1")) continue;
      // The last character is exchanged for "L": NETMAIL.CT1 becomes NETMAIL.CTL.
      const std::string name = member.name.substr(0, member.name.size() - 1) + "L";
      files[name] = {name, member.contents};
    }
  }
  return files;
}

// Carries out Draft with the upgrade's interpreter on Old's files and compares the outcome with
// New's files, which an upgrade places where the board has none.
void ExpectDraftCarries(const std::string& older, const std::string& newer) {
  SCOPED_TRACE(older + " -> " + newer);
  const BoardControlFiles old_files = ShippedControlFiles(older);
  const BoardControlFiles new_files = ShippedControlFiles(newer);
  const std::string draft = DraftUpdateScript(older, newer, old_files, new_files);
  // The closing version line names the newer release and has to be the last thing in the draft.
  ASSERT_TRUE(draft.ends_with("V " + newer + "\r\n")) << draft;

  ScopedTempDir board;
  // Only the older release's files are laid out, as on a board that has not been upgraded yet.
  for (const auto& [key, file] : old_files) testing_support::WriteFile(board.Sub(file.name), file.bytes);
  testing_support::WriteFile(board.Sub("kelvane.upd"), draft);
  // The script is passed by its bare name, so the interpreter has to work from within the board's
  // directory. This changes the current directory of the whole test process.
  ASSERT_TRUE(fs_layer::ChangeDirectory(board.path()));
  ASSERT_TRUE(RunUpdateScript("kelvane.upd", "", false, {}));

  for (const auto& [key, file] : new_files) {
    // A file that only the newer release has is not made by the script, so there is nothing to
    // compare.
    if (!old_files.contains(key)) continue;
    const std::optional<std::string> upgraded = testing_support::ReadFile(board.Sub(old_files.at(key).name));
    ASSERT_TRUE(upgraded);
    // Outlines are compared instead of bytes, because the draft promises the newer release's
    // sections and keys and not an identical file.
    const ControlFileOutline expected = OutlineOf(file.bytes);
    const ControlFileOutline got = OutlineOf(*upgraded);
    EXPECT_EQ(got.keys, expected.keys) << key << "\n" << draft;
    EXPECT_EQ(got.sections, expected.sections) << key << "\n" << draft;
  }
}

TEST(UpdateScriptDraftTest, CarriesEachDemoReleaseToTheNext) {
  const std::string releases[] = {"1.30", "1.40", "1.50", "1.55", "1.60", "1.61"};
  // Stops one short of the end because each step also takes the following release; six releases
  // give five pairs.
  for (std::size_t i = 0; i + 1 < std::size(releases); ++i) ExpectDraftCarries(releases[i], releases[i + 1]);
}

TEST(UpdateScriptDraftTest, CarriesRandomPairsOfReleases) {
  // Must be listed from oldest to newest, since the test orders a pair by index alone.
  const std::string releases[] = {"1.2", "1.39", "1.40", "1.45", "1.50", "1.52", "1.55", "1.58", "1.60", "1.61", "2.0"};
  // A fixed seed, so that a failing pair comes up again on the next run.
  std::mt19937 random(26);
  std::uniform_int_distribution<std::size_t> pick(0, std::size(releases) - 1);
  for (int round = 0; round < 12; ++round) {
    std::size_t a = pick(random), b = pick(random);
    // Drawing the same release twice uses up the round, so there may be fewer than twelve
    // comparisons.
    if (a == b) continue;
    if (a > b) std::swap(a, b);
    ExpectDraftCarries(releases[a], releases[b]);
  }
}

TEST(UpdateScriptDraftTest, RemarksSitWhereTheInterpreterIgnoresThem) {
  const std::string draft = DraftUpdateScript("1.50", "1.61", ShippedControlFiles("1.50"), ShippedControlFiles("1.61"));
  // The remark shares the instruction's line after a ";", and the block to insert starts on the
  // very next line.
  EXPECT_NE(draft.find("+ kelvane.ctl SYSTEM MAXUSERS ; adds MAXUSERS to [SYSTEM]\r\nMAXUSERS"), std::string::npos)
      << draft;
  EXPECT_NE(draft.find("! kelvane.ctl SYSTEM NODES ; deletes NODES from [SYSTEM]\r\n"), std::string::npos) << draft;
  // A file with several [AREA] sections gets "+A", where the single [SYSTEM] gets a plain "+".
  EXPECT_NE(draft.find("+A areas.ctl AREA ACCESS ; adds ACCESS to [AREA]\r\n"), std::string::npos) << draft;
  // A file new in the release appears as a remark only, as the upgrade places it without help from
  // the script.
  EXPECT_NE(draft.find("; NETMAIL.CTL is new in 1.61"), std::string::npos) << draft;
  // No remark line follows the first instruction: there it would be block text.
  const std::size_t first = draft.find("\r\n!");
  // The instructions are taken to begin with the first "!" at a line's start.
  ASSERT_NE(first, std::string::npos);
  std::size_t next = first;
  while ((next = draft.find("\r\n;", next + 1)) != std::string::npos) {
    // The search skips the break that was just found, so line runs from its ";" to the next line
    // break.
    const std::size_t line_end = draft.find("\r\n", next + 2);
    const std::string line = draft.substr(next + 2, line_end - next - 2);
    // The one line allowed here belongs to the MAXUSERS block: it is a comment meant for the
    // control file.
    EXPECT_NE(line.find("; callers beyond it"), std::string::npos) << "remark among the instructions: " << line;
  }
}

TEST(UpdateScriptDraftTest, TheDraftOfTwoDistributionsIsTheDraftOfTheirShippedFiles) {
  ScopedTempDir dir;
  for (const auto& [name, release] : {std::pair{"old", "1.50"}, std::pair{"new", "1.61"}}) {
    // The directory has to exist before the archives are written into it.
    testing_support::MakeDirs(dir.Sub(name));
    for (const DemoArchive& archive : DemoDistribution(release))
      testing_support::WriteArchive(dir.Sub(name) + testing_support::OnHost("/" + std::string(archive.name)), archive.members);
  }
  const DistributionDraft draft = DraftFromDistributions(dir.Sub("old"), dir.Sub("new"), UnattendedScratchRun(kStandardUpgradeList));
  EXPECT_EQ(draft.error, "");
  // Reading real archives must lead to the same draft, byte for byte, as handing over the control
  // files directly.
  EXPECT_EQ(draft.script, DraftUpdateScript("1.50", "1.61", ShippedControlFiles("1.50"), ShippedControlFiles("1.61")));
}

}  // namespace
