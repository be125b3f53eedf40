/*
 * Checks what happens between the choices made in the setup dialog and the start of an
 * installation: which choices are refused, with what text, and what is left behind. Go() hands the
 * fixture's choices, state, message table and lock to RunGoSequence and collects the messages and
 * questions it raises. The order of the steps matters: choices are stored even if there is no
 * destination, archives are looked for before the destination is made, free space is checked after
 * that, and the language flags are set last. State, lock and collected texts last from one Go() to
 * the next, so tests that call it repeatedly reset what they compare.
 */
#include "setup_dialog/go_sequence.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "testing/dos_lines.h"
#include "testing/sample_distribution.h"
#include "testing/zip_fixture.h"
#include "testing/test_support.h"

namespace {

using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// This text and kBadDestination are only the first line of a refusal; the tests append the line
// that gives the particular reason.
constexpr char kNoFiles[] = "Can't locate installation files.\n";
constexpr char kBadDestination[] = "Destination path is invalid.\n";
// The refusal for less than the fixed minimum of 3199552 bytes. The check that adds up the members
// to be placed has a text of its own, which also gives the free bytes.
constexpr char kNoSpace[] =
    "There is not enought disk space for\ninstallation on this drive.\n\nAt least 3199552 bytes is need.";

// Starts each test with a complete set of archives, a destination that does not exist yet and
// plenty of free space, so that a test changes only the one condition it is about.
class GoSequenceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing_support::MakeDirs(tmp_.Sub("dist"));
    // Two bytes are enough where only the presence of the archives counts, and Go() gets to kReady
    // with them. Tests that depend on the members write real archives over these.
    for (const char* name : {"KBASE.ZIP", "KCTL.ZIP", "KDOC.ZIP", "KMISC.ZIP", "KUTIL.ZIP"})
      WriteFile(tmp_.Sub("dist/") + name, "PK");
    choices_.inst_from = tmp_.Sub("dist");
    choices_.inst_to = tmp_.Sub("dest");
    // 2^40 bytes is far above the 3199552 required, so a full disk on the host cannot fail a test
    // that is about something else.
    SetFreeSpace(std::uint64_t{1} << 40);
  }
  // The provider is set through a free function and outlives the fixture, so an empty one is put
  // back; otherwise the next code to ask would still get this test's figure.
  void TearDown() override { fs_layer::SetFreeSpaceProvider({}); }

  void SetFreeSpace(std::optional<std::uint64_t> bytes) {
    // The path is ignored: one figure holds for any drive, and nullopt plays a query that failed.
    // The value is captured by copy because the lambda is called after this method has returned.
    fs_layer::SetFreeSpaceProvider([bytes](std::string_view) { return bytes; });
  }

  // Messages and questions are appended, not replaced, so a test that calls this twice clears them
  // first if it compares them again.
  GoOutcome Go(bool report_empty_destination = false) {
    return RunGoSequence(
        choices_, state_, table_, lock_, [this](std::string_view text) { messages_.emplace_back(text); },
        [this](std::string_view text) {
          questions_.emplace_back(text);
          // The answer is No unless a test sets it, so an unexpected question stops the run
          // instead of letting it replace something.
          return answer_;
        },
        report_empty_destination);
  }

  bool Exists(const std::string& path) { return std::filesystem::exists(path); }

  ScopedTempDir tmp_;
  SetupChoices choices_;
  InstallState state_;
  MessageTable table_;
  std::vector<std::string> messages_;
  std::vector<std::string> questions_;
  bool answer_ = false;
  // Declared after tmp_ and therefore destroyed before it, so a lock still held goes before the
  // temporary directory it applies to.
  DestinationLock lock_;
};

// The three indexes differ so that a mix-up between them would show: 1 gives Russian documents, 2
// German messages, and 5 installs English and German without Russian.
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
  // The current directory of the whole process changes here, which is why tests with relative
  // paths set it themselves before Go().
  EXPECT_EQ(fs_layer::CurrentDirectory(), tmp_.Sub("dest"));
  // The table keeps a "|" where kBadDestination, the text as shown, has a line break.
  EXPECT_EQ(table_[kMsgBadDestination], "Destination path is invalid.|");
}

// The document language has no untouched case as the message language has: 0 gives English, while
// 1, 5 and even -1 give Russian.
TEST_F(GoSequenceTest, LanguageChoicesMapToLanguageNumbersAndFlags) {
  struct Case {
    int doc, prog, user;
    int doc_language, msg_language;
    bool english, russian, german;
  };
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
    // Set again for each case, since the last one expects exactly these values back: German
    // messages, and English and German without Russian.
    state_.MsgLanguage = kGerman;
    state_.UseEnglish = true, state_.UseRussian = false, state_.UseGerman = true;
    choices_.lang_doc_index = c.doc, choices_.lang_prog_index = c.prog, choices_.lang_user_index = c.user;
    // From the second case on, lock_ is still held by the previous Go(); the same lock object can
    // be passed in again and does not count as another run.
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
  // Only one delimiter goes, so "dest//" is stored as "dest/". The root keeps its own, because
  // dropping it would leave an empty path, which means that no destination was given.
  const Case cases[] = {
      {tmp_.Sub("dest/"), tmp_.Sub("dest")},
      {tmp_.Sub("dest//"), tmp_.Sub("dest/")},
      {"/", "/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    choices_.inst_to = c.typed;
    EXPECT_EQ(Go(), GoOutcome::kReady);
    EXPECT_EQ(state_.DestDir, c.stored);
  }
}

TEST_F(GoSequenceTest, EmptyDestinationStopsSilentlyAfterStoringTheChoices) {
  choices_.inst_to = "";
  choices_.upgrade = true;
  choices_.lang_prog_index = 1;
  // Index 0, English alone, would clear the Russian and German flags. Finding both still set below
  // shows that the stop came before that step, while the message language was already stored.
  choices_.lang_user_index = 0;
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(state_.Upgrade);
  EXPECT_EQ(state_.MsgLanguage, kRussian);
  EXPECT_TRUE(state_.UseRussian);  // the flags are set only once every check has passed
  EXPECT_TRUE(state_.UseGerman);

  // messages_ needs no clearing here, as the silent stop above added nothing to it.
  EXPECT_EQ(Go(/*report_empty_destination=*/true), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kBadDestination) + "No destination was given."});
}

// One archive at a time is renamed away and then back, so each message must name just that one.
// The destination must still be absent, which puts this check before the directory is made.
TEST_F(GoSequenceTest, EachCheckedArchiveMissingIsRefusedBeforeTheDestinationIsMade) {
  for (const char* name : {"KBASE.ZIP", "KCTL.ZIP", "KDOC.ZIP", "KMISC.ZIP"}) {
    SCOPED_TRACE(name);
    const std::string path = tmp_.Sub("dist/") + name;
    std::filesystem::rename(path, path + ".away");
    messages_.clear();
    EXPECT_EQ(Go(), GoOutcome::kStopped);
    EXPECT_EQ(messages_,
              std::vector<std::string>{std::string(kNoFiles) + "Missing from " + tmp_.Sub("dist") + ": " + name});
    EXPECT_FALSE(Exists(tmp_.Sub("dest")));
    std::filesystem::rename(path + ".away", path);
  }
}

// A missing KUTIL.ZIP does not stop the run, although its members count towards the room needed
// when it is there.
TEST_F(GoSequenceTest, UtilityArchiveIsNotChecked) {
  std::filesystem::remove(tmp_.Sub("dist/KUTIL.ZIP"));
  EXPECT_EQ(Go(), GoOutcome::kReady);
}

// Where the file system tells case apart, opening the archives under their upper-case names would
// miss these two, so they have to be looked up without regard to case.
TEST_F(GoSequenceTest, ArchivesAreFoundWhateverTheirCase) {
  std::filesystem::rename(tmp_.Sub("dist/KBASE.ZIP"), tmp_.Sub("dist/kbase.zip"));
  std::filesystem::rename(tmp_.Sub("dist/KCTL.ZIP"), tmp_.Sub("dist/KCtl.Zip"));
  EXPECT_EQ(Go(), GoOutcome::kReady);
}

TEST_F(GoSequenceTest, RelativePathsAreTakenFromTheDirectoryCurrentAtGo) {
  fs_layer::ChangeDirectory(tmp_.path());
  // The source keeps its trailing delimiter when it is made absolute, unlike the destination,
  // which loses one.
  choices_.inst_from = "dist/";
  choices_.inst_to = "dest";
  EXPECT_EQ(Go(), GoOutcome::kReady);
  EXPECT_EQ(state_.SourceDir, tmp_.Sub("dist/"));
  EXPECT_EQ(state_.DestDir, tmp_.Sub("dest"));

  // The first Go() left the destination current, so the directory is set again. An empty source
  // then means "dist" itself, and the relative destination, still "dest", now lies inside it.
  fs_layer::ChangeDirectory(tmp_.Sub("dist"));
  choices_.inst_from = "";
  EXPECT_EQ(Go(), GoOutcome::kReady);
  EXPECT_EQ(state_.SourceDir, tmp_.Sub("dist"));
}

TEST_F(GoSequenceTest, DestinationIsMadeOneLevelDeepOnly) {
  choices_.inst_to = tmp_.Sub("missing/dest");
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kBadDestination) + "The directory above it, " +
                                                tmp_.Sub("missing") + ", does not exist."});
  EXPECT_FALSE(Exists(tmp_.Sub("missing")));

  // The directory above exists this time, but the name is taken by a file, which gives the same
  // first line with another reason.
  WriteFile(tmp_.Sub("file"), "x");
  choices_.inst_to = tmp_.Sub("file");
  messages_.clear();
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kBadDestination) + tmp_.Sub("file") +
                                                " is a file, not a directory."});
}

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
    // A failed query has no figure, so it is traced as the largest 64-bit number.
    SCOPED_TRACE(c.free.value_or(~0ull));
    SetFreeSpace(c.free);
    messages_.clear();
    // Cleared before each case, so that true afterwards can only come from this Go(), and only
    // from one that passed the space check.
    state_.UseEnglish = false;
    EXPECT_EQ(Go(), c.outcome);
    EXPECT_EQ(messages_.size(), c.outcome == GoOutcome::kReady ? 0u : 1u);
    EXPECT_EQ(state_.UseEnglish, c.outcome == GoOutcome::kReady);
  }
}

// Free space is asked for after the destination has been made and entered, and this refusal undoes
// neither.
TEST_F(GoSequenceTest, RefusedFreeSpaceLeavesTheNewDestinationCurrent) {
  SetFreeSpace(100);
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{kNoSpace});
  EXPECT_EQ(fs_layer::CurrentDirectory(), tmp_.Sub("dest"));
}

TEST_F(GoSequenceTest, PathsLongerThanTheirFieldAreRefusedBeforeAnythingIsMade) {
  // 90 characters exceed the limit of 80 by themselves, however short the temporary directory's
  // path is.
  const std::string long_name(90, 'd');
  choices_.inst_to = tmp_.Sub(long_name);
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kBadDestination) +
                                                "The path is longer than 80 characters: " + tmp_.Sub(long_name)});

  // The long directory gets a full copy of the archives, so that its length is the only thing left
  // to refuse.
  testing_support::MakeDirs(tmp_.Sub(long_name));
  std::filesystem::copy(tmp_.Sub("dist"), tmp_.Sub(long_name));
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
  // The first byte is the length of the version: 0x0a is 10, as "1.60alpha2" has 10 characters,
  // and the x's after it are not part of it. The byte is a literal of its own because a digit
  // directly after \x0a would be read as part of the escape. "1.60" is stored as the version and
  // "alpha" only as the flag.
  WriteFile(tmp_.Sub("dest/KELVANE.MSG"), std::string("\x0a") + "1.60alpha2" + std::string(60, 'x'));
  choices_.upgrade = true;
  EXPECT_EQ(Go(), GoOutcome::kReady);
  EXPECT_TRUE(state_.Upgrade);
  EXPECT_EQ(state_.PrevVersion, "1.60");
  EXPECT_TRUE(state_.PrevVersionIsAlpha);
}

TEST_F(GoSequenceTest, UpgradeWithoutMessageFileIsRefused) {
  testing_support::MakeDirs(tmp_.Sub("dest"));
  // Values of an earlier attempt, set so that the test can see them cleared: a refused upgrade
  // must not leave an old version in the state.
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
  // Go() fills the table afresh, so this text must not appear in the refusal, and the table must
  // be back at its 31 default entries.
  table_[kMsgNoInstallFiles] = "changed";
  std::filesystem::remove(tmp_.Sub("dist/KBASE.ZIP"));
  Go();
  EXPECT_EQ(messages_, std::vector<std::string>{std::string(kNoFiles) + "Missing from " + tmp_.Sub("dist") + ": KBASE.ZIP"});
  EXPECT_EQ(table_.size(), 31u);
  EXPECT_EQ(table_[kMsgNoDiskSpace], DefaultMessageTable()[kMsgNoDiskSpace]);
}

TEST_F(GoSequenceTest, DestinationHeldByAnotherRunIsRefusedUntouched) {
  const struct {
    bool upgrade;
  } cases[] = {{false}, {true}};
  testing_support::MakeDirs(tmp_.Sub("dest"));
  DestinationLock other_run;
  ASSERT_EQ(other_run.Acquire(tmp_.Sub("dest")), DestinationLock::Result::kHeld);
  WriteFile(tmp_.Sub("dest/kelvane.msg"), testing_support::MessageFile("1.61", ""));
  // Listed while other_run holds the lock, so whatever the lock itself may have put there is in
  // both listings.
  const auto before = testing_support::ListTree(tmp_.Sub("dest"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.upgrade);
    choices_.upgrade = c.upgrade;
    // The destination holds a readable installation, so a new one would ask before replacing it.
    // With Yes ready as the answer, the stop can only come from the lock.
    answer_ = true;
    messages_.clear();
    EXPECT_EQ(Go(), GoOutcome::kStopped);
    EXPECT_EQ(messages_, std::vector<std::string>{DestinationBusyText(tmp_.Sub("dest"))});
    EXPECT_FALSE(lock_.Held());
    EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), before);
  }
  other_run.Release();
  // choices_.upgrade is still true from the last case, so this goes on as an upgrade of the 1.61
  // installation.
  EXPECT_EQ(Go(), GoOutcome::kReady);
  EXPECT_TRUE(lock_.Held());
}

TEST_F(GoSequenceTest, ReadyHoldsTheLockAndARefusalGivesItBack) {
  EXPECT_EQ(Go(), GoOutcome::kReady);
  DestinationLock second;
  EXPECT_EQ(second.Acquire(tmp_.Sub("dest")), DestinationLock::Result::kBusy);

  SetFreeSpace(100);
  // lock_ was taken by the Go() before, yet the refusal releases it all the same and leaves
  // nothing of it in the directory, so second can now take it.
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_FALSE(lock_.Held());
  EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), std::vector<std::string>{});
  EXPECT_EQ(second.Acquire(tmp_.Sub("dest")), DestinationLock::Result::kHeld);
}

TEST_F(GoSequenceTest, NewInstallationOverAnInstallationAsksFirst) {
  const std::string question = tmp_.Sub("dest") +
                               " holds an installation of Kelvane 1.60beta2.\n"
                               "A new installation replaces its user base, its settings and its control files.\n\n"
                               "Replace this installation?";
  struct Case {
    std::string name;
    std::string message_file;  // "" for none
    bool upgrade;
    bool answer;
    bool asked;
    GoOutcome outcome;
  };
  const std::string installed = testing_support::MessageFile("1.60beta2", "messages");
  // A question needs both a new installation and a version that can be read. In the last case the
  // length byte 0x20 announces 32 characters where only four follow, so the file does not count as
  // an installation.
  const Case cases[] = {
      {"No keeps the board", installed, false, false, true, GoOutcome::kStopped},
      {"Yes goes on", installed, false, true, true, GoOutcome::kReady},
      {"an upgrade does not ask", installed, true, false, false, GoOutcome::kReady},
      {"no message file, no question", "", false, false, false, GoOutcome::kReady},
      {"an unreadable header, no question", "\x20" "1.60", false, false, false, GoOutcome::kReady},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(tmp_.Sub("dest"));
    testing_support::MakeDirs(tmp_.Sub("dest"));
    if (!c.message_file.empty()) WriteFile(tmp_.Sub("dest/KELVANE.MSG"), c.message_file);
    const auto before = testing_support::ListTree(tmp_.Sub("dest"));
    choices_.upgrade = c.upgrade;
    answer_ = c.answer;
    questions_.clear();
    messages_.clear();
    EXPECT_EQ(Go(), c.outcome);
    EXPECT_EQ(questions_, c.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
    EXPECT_TRUE(messages_.empty());
    if (c.outcome == GoOutcome::kStopped) {
      EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), before);
      EXPECT_FALSE(lock_.Held());
    }
    // The kReady cases leave the destination locked, and the next pass deletes and remakes that
    // directory.
    lock_.Release();
  }
}

TEST_F(GoSequenceTest, UpgradeTheScriptCannotCarryIsRefusedUntouched) {
  // The "V" lines are the releases the script can start from, and the refusal lists them in this
  // order: 1.50, 1.60, 1.61.
  const std::string script = testing_support::DosLines({"V 1.50", "+ kelvane.ctl SYSTEM A", "A 1", "V 1.60", "V 1.61"});
  const std::string refusal_tail = ", which the update script of this distribution cannot upgrade.\n"
                                   "It upgrades from release 1.50, 1.60, 1.61.";
  struct Case {
    std::string name;
    std::string installed_header;
    bool with_script;
    std::string message;  // "" when the upgrade goes on
  };
  // "1.60beta2" is carried because its release, 1.60, has a "V" line. "1.50 beta" is refused
  // although it starts with a listed release. 1.62 has no line but is the distribution's own
  // release, so it needs no steps.
  const Case cases[] = {
      {"carried", "1.60beta2", true, ""},
      {"older than the script", "1.40beta1", true, "The installation is of release 1.40beta1" + refusal_tail},
      {"newer than the distribution", "1.70beta1", true, "The installation is of release 1.70beta1" + refusal_tail},
      {"a version with a space", "1.50 beta", true, "The installation is of release 1.50 beta" + refusal_tail},
      {"the distribution's own release", "1.62beta1", true, ""},
      {"no script: nothing to migrate", "1.40beta1", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The distribution's release is read from this member, 1.62beta3, so an installed 1.62beta1
    // counts as the same release.
    std::vector<ZipMember> base = {{"kelvane.msg", testing_support::MessageFile("1.62beta3", "m")}};
    if (c.with_script) base.push_back({"KELVANE.UPD", script});
    testing_support::WriteArchive(tmp_.Sub("dist/KBASE.ZIP"), base);
    std::filesystem::remove_all(tmp_.Sub("dest"));
    testing_support::MakeDirs(tmp_.Sub("dest"));
    WriteFile(tmp_.Sub("dest/kelvane.msg"), testing_support::MessageFile(c.installed_header, "old"));
    choices_.upgrade = true;
    messages_.clear();
    EXPECT_EQ(Go(), c.message.empty() ? GoOutcome::kReady : GoOutcome::kStopped);
    EXPECT_EQ(messages_, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    if (!c.message.empty()) {
      EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), std::vector<std::string>{"kelvane.msg"});
    }
    lock_.Release();
  }
}

TEST_F(GoSequenceTest, RoomForThePlacedMembersIsCheckedBeforeAnythingIsUnpacked) {
  // The 4000000 bytes free pass the fixed minimum of 3199552, so that only the sum of the members
  // can stop the run.
  const std::uint64_t kMember = 5000000, kFree = 4000000;  // both above the fixed minimum
  testing_support::WriteArchive(tmp_.Sub("dist/KBASE.ZIP"), {{"KELVANE.EXE", std::string(kMember, 'x')},
                                                            {"GERMAN.LNG", std::string(kMember, 'g')},
                                                            {"KELVANE.UPD", std::string(100, 'u')},
                                                            {"kelvane.msg", testing_support::MessageFile("1.61beta", "")}});
  testing_support::WriteArchive(tmp_.Sub("dist/KUTIL.ZIP"), {{"KPACK.EXE", std::string(1000, 'k')}});
  const std::uint64_t message_file = testing_support::MessageFile("1.61beta", "").size();
  const std::uint64_t needed = kMember + 1000 + message_file;  // neither German nor the script is placed
  SetFreeSpace(kFree);
  choices_.lang_user_index = 4;  // English and Russian
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{"There is not enough disk space for this installation on this drive.\n" +
                                                std::to_string(needed) + " bytes are needed, 4000000 bytes are free."});
  EXPECT_FALSE(lock_.Held());
  EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), std::vector<std::string>{});

  // An upgrade needs room only for what its members add to the files they replace.
  WriteFile(tmp_.Sub("dest/KELVANE.EXE"), std::string(kMember - 10, 'o'));
  // The same size as the member, so it adds nothing. KELVANE.EXE adds 10 bytes and KPACK.EXE, not
  // there yet, 1000: the upgrade needs 1010 bytes, where a new installation needs over 5000000.
  WriteFile(tmp_.Sub("dest/kelvane.msg"), testing_support::MessageFile("1.61beta", ""));
  choices_.upgrade = true;
  SetFreeSpace(kMember);
  messages_.clear();
  EXPECT_EQ(Go(), GoOutcome::kReady) << (messages_.empty() ? "" : messages_.front());
  // Short of the full sum by just the size of kelvane.msg, so counting only the growth, or leaving
  // out that one file, would let the run go on.
  SetFreeSpace(kMember + 1000);
  lock_.Release();
  choices_.upgrade = false;
  // The destination now holds a readable kelvane.msg, so a new installation asks first; Yes keeps
  // a refusal from being the cause of the stop.
  answer_ = true;
  messages_.clear();
  EXPECT_EQ(Go(), GoOutcome::kStopped) << "a new installation replaces, but counts every member";
}

}  // namespace
