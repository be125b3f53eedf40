/*
 * Runs UnpackArchive on zip files in a scratch directory and checks what it leaves on disk and
 * what it told the run's view. The fixture lays out a distribution, a target and a TempDir; a test
 * writes an archive into the distribution and calls Unpack, which sets the stage and language in
 * the shared state first. Members pass through TempDir, so the tests also check that just its
 * marker is left there. Archive problems arrive by two routes, a message in the view or a thrown
 * ZipError.
 */
#include "progress/unpack_archive.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "progress/temp_dir.h"
#include "host/file_system.h"
#include "support/text_utils.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::RecordingRunView;
using testing_support::ScopedTempDir;
using testing_support::WriteArchive;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

// What TempDir holds between two archives.
const Strings kOnlyTheMarker = {std::string(kTempDirMarker)};

// Members are initialised in the order they are declared: dir_ comes first because the paths are
// built from it, and context_ last because it takes state_, view_ and zipper_.
class UnpackArchiveTest : public ::testing::Test {
 protected:
  // TempDir as the run makes it: beside the distribution, with the run's marker inside.
  void SetUp() override {
    MakeDirs(source_);
    MakeDirs(target_);
    state_.SourceDir = source_;
    state_.DestDir = dir_.Sub("KELVANE");
    // The callable supplies fixed digits, so the directory gets the predictable name DIST/TMP5723.
    ASSERT_TRUE(CreateTempDir(state_, [] { return std::string("5723"); }));
    ASSERT_EQ(state_.TempDir.str(), temp_);
    // Not the target: the members go where the call says, whatever directory is current.
    ASSERT_TRUE(host::ChangeDirectory(source_));
  }

  void Unpack(std::string_view archive, InstallStage stage, int language) {
    state_.Stage = stage;
    state_.StageLanguage = language;
    UnpackArchive(archive, target_, context_);
  }

  ScopedTempDir dir_;
  const std::string source_ = dir_.Sub("DIST");
  const std::string temp_ = dir_.Sub("DIST/TMP5723");
  const std::string target_ = dir_.Sub("KELVANE/MENUS/ENGLISH");
  InstallState state_;
  RecordingRunView view_;
  ZipComponent zipper_{ZipObserver{[this](std::string_view text) { view_.ShowMessage(text); },
                                   [this](std::string_view line) { view_.AddLogLine(line); },
                                   [this] { view_.PumpEvents(); }}};
  UnpackContext context_{state_, view_, zipper_, kStandardUpgradeList};
};

TEST_F(UnpackArchiveTest, PlacesTheStageMembersUnderTheirInstalledNames) {
  // Two of the five members belong to the menus stage in English. The final 1 of the extension
  // becomes U and the rest of the name keeps its case, so menus/main2.mn1 loses its directory and
  // lands as main2.mnU.
  WriteArchive(source_ + testing_support::OnHost("/KMISC.ZIP"), {{"MAIN.MN1", "main"},
                                        {"menus/main2.mn1", "main2"},
                                        {"MAIN.MN0", "russian"},
                                        {"WELCOME.AN1", "text"},
                                        {"LOGO.ANS", "logo"}});
  // The existing file keeps its lower-case name on disk and gets the new contents, while the log
  // shows the name made from the member, MAIN.MNU.
  WriteFile(target_ + testing_support::OnHost("/main.mnu"), "old");
  Unpack("KMISC.ZIP", stMenus, kEnglish);
  EXPECT_EQ(ListTree(target_), (Strings{"main.mnu", "main2.mnU"}));
  EXPECT_EQ(ReadFile(target_ + testing_support::OnHost("/main.mnu")), "main");
  EXPECT_EQ(ReadFile(target_ + testing_support::OnHost("/main2.mnU")), "main2");
  EXPECT_EQ(view_.log, (Strings{"Unpacking KMISC.ZIP ...", target_ + testing_support::OnHost("/MAIN.MNU"), target_ + testing_support::OnHost("/main2.mnU")}));
  // The steps count the extracted files, not the archive's five members: 1 of 2 gives 50, 2 of 2
  // gives 100.
  EXPECT_EQ(view_.progress_history, (std::vector<int>{0, 50, 100}));
  EXPECT_EQ(view_.archive, "KMISC.ZIP");
  EXPECT_EQ(view_.file, "main2.mnU");
  EXPECT_GE(view_.pumps, 4);
  EXPECT_EQ(ListTree(temp_), kOnlyTheMarker);
  EXPECT_EQ(host::CurrentDirectory(), source_);
}

TEST_F(UnpackArchiveTest, MovesTheGaugeOverEveryExtractedFileAndEmptiesTempDir) {
  // SETUP.UPD is extracted and counts in the gauge (100/3 = 33, 200/3 = 66, rounded down) but is
  // neither placed nor logged.
  WriteArchive(source_ + testing_support::OnHost("/KBASE.ZIP"), {{"MAIN.EXE", "exe"}, {"SETUP.UPD", "upd"}, {"USERS.DAT", "dat"}});
  Unpack("KBASE.ZIP", stBase, kEnglish);
  EXPECT_EQ(view_.progress_history, (std::vector<int>{0, 33, 66, 100}));
  EXPECT_EQ(ListTree(target_), (Strings{"MAIN.EXE", "USERS.DAT"}));
  EXPECT_EQ(view_.log, (Strings{"Unpacking KBASE.ZIP ...", target_ + testing_support::OnHost("/MAIN.EXE"), target_ + testing_support::OnHost("/USERS.DAT")}));
  EXPECT_EQ(ListTree(temp_), kOnlyTheMarker);
}

TEST_F(UnpackArchiveTest, PlacesALongNameUnderItsFirstEightyCharacters) {
  // 77 + 4 = 81 characters, one over the limit, so the installed name ends in .EX.
  const std::string name = std::string(77, 'X') + ".EXE";
  WriteArchive(source_ + testing_support::OnHost("/KUTIL.ZIP"), {{name, "tool"}});
  Unpack("KUTIL.ZIP", stUtil, kEnglish);
  EXPECT_EQ(ListTree(target_), Strings{name.substr(0, 80)});
  EXPECT_EQ(ListTree(temp_), kOnlyTheMarker);
}

TEST_F(UnpackArchiveTest, ShowsOrRaisesWhatIsWrongWithTheArchive) {
  // A case fills either messages or error: the first two make Unpack return after a message, the
  // last two make it throw before the heading is logged. {archive} stands for the full path, known
  // only at run time.
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    Strings messages;
    std::string error;
    Strings log;
  } cases[] = {
      {"missing", [](const std::string&) {}, {"Error - no zip file specified\n{archive} was not found."}, "",
       {"Unpacking KCTL.ZIP ..."}},
      {"no entries", [](const std::string& p) { WriteFile(p, "not an archive"); }, {"No valid zip entries found"}, "",
       {"Unpacking KCTL.ZIP ..."}},
      {"truncated",
       [](const std::string& p) {
         // The cut at 100 bytes keeps the member's header but loses the end of the zip's
         // directory.
         WriteArchive(p, {{"SYSTEM.CT1", std::string(5000, 's')}});
         WriteFile(p, ReadFile(p)->substr(0, 100));
       },
       {}, "Error reading Zip File", {}},
      {"unreadable", [](const std::string& p) { MakeDirs(p); }, {}, "Cannot open file {archive}", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string archive = source_ + testing_support::OnHost("/KCTL.ZIP");
    std::filesystem::remove_all(archive);
    // Assigning in place keeps the object that context_ and the zipper's callbacks use.
    view_ = RecordingRunView{};
    c.make(archive);
    // Stays empty if Unpack returns, so the comparison below catches both an unexpected throw and
    // a missing one.
    std::string error;
    try {
      Unpack("KCTL.ZIP", stControl, kEnglish);
    } catch (const ZipError& e) {
      error = e.what();
    }
    std::string expected_error = c.error;
    if (const auto at = expected_error.find("{archive}"); at != std::string::npos) expected_error.replace(at, 9, archive);
    EXPECT_EQ(error, expected_error);
    Strings expected_messages = c.messages;
    for (std::string& message : expected_messages) message = ReplaceAll(message, "{archive}", archive);
    EXPECT_EQ(view_.messages, expected_messages);
    EXPECT_EQ(view_.log, c.log);
    EXPECT_EQ(view_.progress, 0);
    EXPECT_TRUE(ListTree(target_).empty());
    EXPECT_EQ(ListTree(temp_), kOnlyTheMarker);
  }
}

}  // namespace
