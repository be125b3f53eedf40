/*
 * These tests run Go with one condition changed and compare the stored state, the exact messages,
 * the current directory and the destination. Together they fix the order of the steps: most
 * choices are stored even when the run is refused, missing archives and overlong paths stop it
 * before the destination is made, free space is checked after the destination has been made and
 * entered, and the language flags come last. A kReady run leaves the destination current and lock_
 * held, so tests that call Go() again start from there.
 */
#include "run/go_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "host/file_system.h"
#include "testing/dos_lines.h"
#include "testing/sample_distribution.h"
#include "testing/zip_fixture.h"
#include "testing/test_support.h"

#include "go_sequence_fixture.h"

namespace {

using go_sequence_testing::GoSequenceTest;
using go_sequence_testing::kBadDestination;
using go_sequence_testing::kNoFiles;
using go_sequence_testing::kNoSpace;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// The three language indexes differ, so a mix-up between them would show: documentation 1 is
// Russian, program 2 is German, and user 5 is English with German.
TEST_F(GoSequenceTest, ReadyFillsStateCreatesAndEntersDestination) {
  choices_.lang_doc_index = 1;
  choices_.lang_prog_index = 2;
  choices_.lang_user_index = 5;
  EXPECT_EQ(Go(), GoOutcome::kReady);
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(state_.DestDir, tmp_.Sub("dest"));
  EXPECT_EQ(state_.SourceDir, tmp_.Sub("dist"));
  EXPECT_EQ(state_.DocLanguage, kRussian);
  EXPECT_EQ(state_.MsgLanguage, kGerman);
  EXPECT_TRUE(state_.UseEnglish);
  EXPECT_FALSE(state_.UseRussian);
  EXPECT_TRUE(state_.UseGerman);
  EXPECT_TRUE(std::filesystem::is_directory(tmp_.Sub("dest")));
  EXPECT_EQ(host::CurrentDirectory(), tmp_.Sub("dest"));
  // The table keeps its raw text, in which the bar stands where the shown message, as in
  // kBadDestination, has a line break.
  EXPECT_EQ(table_[kMsgBadDestination], "Destination path is invalid.|");
}

// The program index picks the message language and the user index picks the three flags. For the
// documentation, 0 gives English and each other index tried here gives Russian, even -1.
TEST_F(GoSequenceTest, LanguageChoicesMapToLanguageNumbersAndFlags) {
  struct Case {
    int doc, prog, user;
    int doc_language, msg_language;
    bool english, russian, german;
  };
  // User indexes 0 to 2 pick one language, 3 picks all three, and 4 to 6 pick the pairs
  // English-Russian, English-German and Russian-German; the pair at 5 is covered by the test
  // above.
  const Case cases[] = {
      {0, 0, 0, kEnglish, kEnglish, true, false, false},
      {1, 1, 1, kRussian, kRussian, false, true, false},
      {5, 2, 2, kRussian, kGerman, false, false, true},
      {0, 0, 3, kEnglish, kEnglish, true, true, true},
      {0, 0, 4, kEnglish, kEnglish, true, true, false},
      {0, 0, 6, kEnglish, kEnglish, false, true, true},
      // Indexes outside the lists leave the message language and the flags as they were.
      {-1, -1, 7, kRussian, kGerman, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user);
    // These values are exactly what the last case expects back, so it fails if an index outside
    // the lists changes any of them.
    state_.MsgLanguage = kGerman;
    state_.UseEnglish = true, state_.UseRussian = false, state_.UseGerman = true;
    choices_.lang_doc_index = c.doc, choices_.lang_prog_index = c.prog, choices_.lang_user_index = c.user;
    ASSERT_EQ(Go(), GoOutcome::kReady);
    EXPECT_EQ(state_.DocLanguage, c.doc_language);
    EXPECT_EQ(state_.MsgLanguage, c.msg_language);
    EXPECT_EQ(state_.UseEnglish, c.english);
    EXPECT_EQ(state_.UseRussian, c.russian);
    EXPECT_EQ(state_.UseGerman, c.german);
  }
}

TEST_F(GoSequenceTest, OneTrailingDelimiterIsDropped) {
  struct Case {
    std::string typed, stored;
  };
  // Only one delimiter goes, so a doubled one leaves dest/ behind. The root keeps its own, because
  // dropping it would leave an empty destination.
  const Case cases[] = {
      {tmp_.Sub("dest/"), tmp_.Sub("dest")},
      {tmp_.Sub("dest//"), tmp_.Sub("dest/")},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    choices_.inst_to = c.typed;
#ifdef _WIN32  // "/" is the root of the drive current at Go
    // The earlier cases entered the temporary folder, so its drive is the current one; its two
    // characters, such as C:, go before the slash.
    const std::string stored = c.typed == "/" ? host::CurrentDirectory().substr(0, 2) + "/" : c.stored;
#else
    const std::string& stored = c.stored;
#endif
    EXPECT_EQ(Go(), GoOutcome::kReady);
    EXPECT_EQ(state_.DestDir, testing_support::OnHost(stored));
  }
}

#ifdef _WIN32
// The dialog's Go reads what was typed as cmd reads it, in the folder current at Go.
TEST_F(GoSequenceTest, WindowsPathFormsAreReadInTheFolderCurrentAtGo) {
  // below_root is a folder directly under the drive root. It takes its name from the temporary
  // folder, so that runs side by side do not meet in it.
  const std::string drive = tmp_.path().substr(0, 2);
  const std::string below_root = drive + "\\" + tmp_.path().substr(tmp_.path().find_last_of('\\') + 1) + "-go";
  ASSERT_TRUE(host::ChangeDirectory(tmp_.Sub("dist")));
  // An empty source means the current folder. Each turn therefore has to start in dist, where the
  // archives are.
  choices_.inst_from = "";
  const struct Case {
    std::string typed;
    std::string dest;
  } cases[] = {
      {below_root, below_root},
      {below_root + "\\", below_root},
      {"dest", tmp_.Sub("dist\\dest")},
      {"\\" + tmp_.Sub("dest").substr(3), tmp_.Sub("dest")},
      {drive + "REL", tmp_.Sub("dist\\REL")},
      {"\\\\?\\" + tmp_.Sub("dest2"), tmp_.Sub("dest2")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    choices_.inst_to = c.typed;
    EXPECT_EQ(Go(), GoOutcome::kReady);
    EXPECT_EQ(state_.DestDir, c.dest);
    EXPECT_EQ(state_.SourceDir, tmp_.Sub("dist"));
    EXPECT_TRUE(Exists(c.dest + "\\setup.lck"));
    lock_.Release();
    // Go has entered the destination, so the way back to dist comes before the next relative path
    // is read.
    ASSERT_TRUE(host::ChangeDirectory(tmp_.Sub("dist")));
  }
  // Windows drops a trailing dot when it makes a folder, so the name would come out as below_root
  // itself. That folder has to be gone first for the last check to mean anything.
  std::filesystem::remove_all(below_root);
  choices_.inst_to = below_root + ".";
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], std::string(kBadDestination) + below_root + ". cannot be a folder on Windows: \"" +
                              below_root.substr(3) + ".\" ends in a dot or a space.");
  EXPECT_FALSE(Exists(below_root));
}
#endif

TEST_F(GoSequenceTest, EmptyDestinationStopsSilentlyAfterStoringTheChoices) {
  choices_.inst_to = "";
  choices_.upgrade = true;
  choices_.lang_prog_index = 1;
  // Index 0 would leave only English set. The Russian and German flags still being true shows that
  // the run ended before that step.
  choices_.lang_user_index = 0;
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(state_.Upgrade);
  EXPECT_EQ(state_.MsgLanguage, kRussian);
  EXPECT_TRUE(state_.UseRussian);  // the flags are set only once every check has passed
  EXPECT_TRUE(state_.UseGerman);

  // The same empty destination is refused again; the argument changes only whether a message is
  // given.
  EXPECT_EQ(Go(/*report_empty_destination=*/true), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kBadDestination) + "No destination was given."});
}

TEST_F(GoSequenceTest, EachCheckedArchiveMissingIsRefusedBeforeTheDestinationIsMade) {
  for (const char* name : {"KBASE.ZIP", "KCTL.ZIP", "KDOC.ZIP", "KMISC.ZIP"}) {
    SCOPED_TRACE(name);
    const std::string path = tmp_.Sub("dist/") + name;
    // Renamed and later put back, so each turn misses one archive only and the message can name
    // just that one.
    std::filesystem::rename(path, path + ".away");
    messages_.clear();
    EXPECT_EQ(Go(), GoOutcome::kStopped);
    EXPECT_EQ(messages_,
              std::vector<std::string>{std::string(kNoFiles) + "Missing from " + tmp_.Sub("dist") + ": " + name});
    EXPECT_FALSE(Exists(tmp_.Sub("dest")));
    std::filesystem::rename(path + ".away", path);
  }
}

// KUTIL.ZIP is the one archive of the five whose absence does not stop Go.
TEST_F(GoSequenceTest, UtilityArchiveIsNotChecked) {
  std::filesystem::remove(tmp_.Sub("dist/KUTIL.ZIP"));
  EXPECT_EQ(Go(), GoOutcome::kReady);
}

// On a file system that tells case apart, these new names are found only by a search that ignores
// case.
TEST_F(GoSequenceTest, ArchivesAreFoundWhateverTheirCase) {
  std::filesystem::rename(tmp_.Sub("dist/KBASE.ZIP"), tmp_.Sub("dist/kbase.zip"));
  std::filesystem::rename(tmp_.Sub("dist/KCTL.ZIP"), tmp_.Sub("dist/KCtl.Zip"));
  EXPECT_EQ(Go(), GoOutcome::kReady);
}

TEST_F(GoSequenceTest, RelativePathsAreTakenFromTheDirectoryCurrentAtGo) {
  host::ChangeDirectory(tmp_.path());
  choices_.inst_from = "dist/";
  choices_.inst_to = "dest";
  EXPECT_EQ(Go(), GoOutcome::kReady);
  // The source keeps its trailing delimiter, unlike the destination, which loses one.
  EXPECT_EQ(state_.SourceDir, tmp_.Sub("dist/"));
  EXPECT_EQ(state_.DestDir, tmp_.Sub("dest"));

  // The first Go left dest current, so the folder is changed again. From here the empty source is
  // dist, and the relative destination names a folder inside it.
  host::ChangeDirectory(tmp_.Sub("dist"));
  choices_.inst_from = "";
  EXPECT_EQ(Go(), GoOutcome::kReady);
  EXPECT_EQ(state_.SourceDir, tmp_.Sub("dist"));
}

// Go makes the last folder of the path but not its parents, and an existing file of that name is
// refused with its own message.
TEST_F(GoSequenceTest, DestinationIsMadeOneLevelDeepOnly) {
  choices_.inst_to = tmp_.Sub("missing/dest");
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kBadDestination) + "The directory above it, " +
                                                tmp_.Sub("missing") + ", does not exist."});
  EXPECT_FALSE(Exists(tmp_.Sub("missing")));

  WriteFile(tmp_.Sub("file"), "x");
  choices_.inst_to = tmp_.Sub("file");
  messages_.clear();
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kBadDestination) + tmp_.Sub("file") +
                                                " is a file, not a directory."});
}

// 3199552 bytes pass and one byte less stops. The placeholder archives add no need of their own,
// so the fixed minimum alone decides.
TEST_F(GoSequenceTest, FreeSpaceThresholdIsInclusive) {
  struct Case {
    std::optional<std::uint64_t> free;
    GoOutcome outcome;
  };
  const Case cases[] = {
      {3199552, GoOutcome::kReady},
      {3199551, GoOutcome::kStopped},
      {0, GoOutcome::kStopped},
      {std::nullopt, GoOutcome::kReady},  // a failed query counts as enough
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free.value_or(~0ull));
    SetFreeSpace(c.free);
    messages_.clear();
    // Switched off before each run, because the default user choice turns English on only when the
    // run passes the space check.
    state_.UseEnglish = false;
    EXPECT_EQ(Go(), c.outcome);
    EXPECT_EQ(messages_.size(), c.outcome == GoOutcome::kReady ? 0u : 1u);
    EXPECT_EQ(state_.UseEnglish, c.outcome == GoOutcome::kReady);
  }
}

// The refusal does not restore the earlier directory, so a relative path used in the next Go would
// be read from the new destination.
TEST_F(GoSequenceTest, RefusedFreeSpaceLeavesTheNewDestinationCurrent) {
  SetFreeSpace(100);
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{kNoSpace});
  EXPECT_EQ(host::CurrentDirectory(), tmp_.Sub("dest"));
}

TEST_F(GoSequenceTest, PathsLongerThanTheirFieldAreRefusedBeforeAnythingIsMade) {
  // 90 characters exceed the limit of 80 by themselves, however short the temporary path is.
  const std::string long_name(90, 'd');
  choices_.inst_to = tmp_.Sub(long_name);
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kBadDestination) +
                                                "The path is longer than 80 characters: " + tmp_.Sub(long_name)});

  // The long folder gets every archive, so the refusal cannot be blamed on a missing one.
  testing_support::MakeDirs(tmp_.Sub(long_name));
  for (const auto& entry : std::filesystem::directory_iterator(tmp_.Sub("dist")))
    std::filesystem::copy_file(entry.path(), std::filesystem::path(tmp_.Sub(long_name)) / entry.path().filename());
  choices_.inst_to = tmp_.Sub("dest");
  choices_.inst_from = tmp_.Sub(long_name);
  messages_.clear();
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  // A complete distribution, but its path does not fit: the second line says so.
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kNoFiles) +
                                                "The path is longer than 80 characters: " + tmp_.Sub(long_name)});
  EXPECT_FALSE(Exists(tmp_.Sub("dest")));
}

TEST_F(GoSequenceTest, UpgradeStoresTheInstalledVersion) {
  testing_support::MakeDirs(tmp_.Sub("dest"));
  // The first byte is the length of the header: 0x0a is 10, the characters of 1.60alpha2, and the
  // x filler lies beyond it. The version is stored without its suffix, as 1.60, and the alpha flag
  // records the rest.
  WriteFile(tmp_.Sub("dest/KELVANE.MSG"), std::string("\x0a") + "1.60alpha2" + std::string(60, 'x'));
  choices_.upgrade = true;
  EXPECT_EQ(Go(), GoOutcome::kReady);
  EXPECT_TRUE(state_.Upgrade);
  EXPECT_EQ(state_.PrevVersion, "1.60");
  EXPECT_TRUE(state_.PrevVersionIsAlpha);
}

TEST_F(GoSequenceTest, UpgradeWithoutMessageFileIsRefused) {
  testing_support::MakeDirs(tmp_.Sub("dest"));
  // Values from an earlier run must not survive: both are cleared although this run is refused.
  state_.PrevVersion = "old";
  state_.PrevVersionIsAlpha = true;
  choices_.upgrade = true;
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kBadDestination) + tmp_.Sub("dest") +
                                                " holds no readable kelvane.msg (no installation to upgrade)."});
  EXPECT_EQ(state_.PrevVersion, "");
  EXPECT_FALSE(state_.PrevVersionIsAlpha);
}

TEST_F(GoSequenceTest, EveryPressStartsFromTheDefaultMessages) {
  // Go refills the table before it uses it, so the changed entry never reaches the message. The
  // checks after it cover the table's size and another entry.
  table_[kMsgNoInstallFiles] = "changed";
  std::filesystem::remove(tmp_.Sub("dist/KBASE.ZIP"));
  Go();
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kNoFiles) + "Missing from " + tmp_.Sub("dist") + ": KBASE.ZIP"});
  EXPECT_EQ(table_.size(), 31u);
  EXPECT_EQ(table_[kMsgNoDiskSpace], DefaultMessageTable()[kMsgNoDiskSpace]);
}

}  // namespace
