// The Go checks that keep a board safe: one run per destination, no silent new installation over
// a board, no upgrade the update script cannot carry, room for the members the run places.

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

// Both modes must be refused for the lock alone. The expected empty question list shows that the
// lock is tried before the board's contents raise any question.
TEST_F(GoSequenceTest, DestinationHeldByAnotherRunIsRefusedUntouched) {
  const struct {
    bool upgrade;
  } cases[] = {{false}, {true}};
  testing_support::MakeDirs(tmp_.Sub("dest"));
  DestinationLock other_run;
  ASSERT_EQ(other_run.Acquire(tmp_.Sub("dest")), DestinationLock::Result::kHeld);
  WriteFile(tmp_.Sub("dest/kelvane.msg"), testing_support::MessageFile("1.61", ""));
  // Listed after the other run took its lock, so anything that lock put in the folder belongs to
  // the expected state.
  const auto before = testing_support::ListTree(tmp_.Sub("dest"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.upgrade);
    choices_.upgrade = c.upgrade;
    // A yes rules out the other way to stop: if a question were asked after all, it could not be
    // what ended the run.
    answer_ = true;
    messages_.clear();
    questions_.clear();
    EXPECT_EQ(Go(), GoOutcome::kStopped);
    EXPECT_EQ(messages_, std::vector<std::string>{DestinationBusyText(tmp_.Sub("dest"))});
    EXPECT_EQ(questions_, std::vector<std::string>{}) << "nothing is asked about a board another run works on";
    EXPECT_FALSE(lock_.Held());
    EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), before);
  }
  // The last case left upgrade set, so this Go upgrades the 1.61 board. It shows that the earlier
  // refusals came from the lock and not from the files.
  other_run.Release();
  EXPECT_EQ(Go(), GoOutcome::kReady);
  EXPECT_TRUE(lock_.Held());
}

// The lock passes through both endings of Go: kReady leaves it held for the work that follows, and
// a refusal frees it for others.
TEST_F(GoSequenceTest, ReadyHoldsTheLockAndARefusalGivesItBack) {
  EXPECT_EQ(Go(), GoOutcome::kReady);
  DestinationLock second;
  // Both lock objects live in one process, so the lock has to exclude a second holder there too,
  // not only another process.
  EXPECT_EQ(second.Acquire(tmp_.Sub("dest")), DestinationLock::Result::kBusy);

  // 100 bytes is below the fixed minimum, so this second Go gets as far as the space check and
  // stops there, with lock_ still held from the first.
  SetFreeSpace(100);
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_FALSE(lock_.Held());
  // The folder made by the first Go stays, but it must be empty: no lock file may remain after the
  // refusal.
  EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), std::vector<std::string>{});
  EXPECT_EQ(second.Acquire(tmp_.Sub("dest")), DestinationLock::Result::kHeld);
}

// A new installation over a board goes on only after a yes. Each case rebuilds the destination, so
// neither files nor a lock carry over from the case before.
TEST_F(GoSequenceTest, NewInstallationOverAnInstallationAsksFirst) {
  const std::string question_tail = ".\nA new installation replaces its user base, its settings and its control files.\n\n"
                                    "Replace this installation?";
  const std::string question = tmp_.Sub("dest") + " holds an installation of Kelvane 1.60beta2" + question_tail;
  const std::string unknown = tmp_.Sub("dest") + " holds an installation of Kelvane of an unknown release (found: ";
  // For the upgrade and the empty folder the answer is set to no, so their kReady also proves that
  // nothing was asked.
  struct Case {
    std::string name;
    std::string message_file;  // "" for none
    bool upgrade;
    bool answer;
    std::string question;  // "" when nothing is asked
    GoOutcome outcome;
  };
  const std::string installed = testing_support::MessageFile("1.60beta2", "messages");
  // In the last case the first byte counts 32 characters but only four follow, so no release can
  // be read and the question names the file found instead. The literal is split after \x20 because
  // a hex escape takes in every hex digit behind it, and the 1 of 1.60 would become part of it.
  const Case cases[] = {
      {"No keeps the board", installed, false, false, question, GoOutcome::kStopped},
      {"Yes goes on", installed, false, true, question, GoOutcome::kReady},
      {"an upgrade does not ask", installed, true, false, "", GoOutcome::kReady},
      {"no message file, no question", "", false, false, "", GoOutcome::kReady},
      {"an unreadable header is still a board", "\x20" "1.60", false, false, unknown + "KELVANE.MSG)" + question_tail,
       GoOutcome::kStopped},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::current_path(tmp_.path());  // Windows removes no directory that is current
    std::filesystem::remove_all(tmp_.Sub("dest"));
    testing_support::MakeDirs(tmp_.Sub("dest"));
    if (!c.message_file.empty()) WriteFile(tmp_.Sub("dest/KELVANE.MSG"), c.message_file);
    const auto before = testing_support::ListTree(tmp_.Sub("dest"));
    choices_.upgrade = c.upgrade;
    answer_ = c.answer;
    questions_.clear();
    messages_.clear();
    EXPECT_EQ(Go(), c.outcome);
    // Comparing the whole list also catches a question that is asked twice.
    EXPECT_EQ(questions_, c.question.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.question});
    EXPECT_TRUE(messages_.empty());
    if (c.outcome == GoOutcome::kStopped) {
      EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), before);
      EXPECT_FALSE(lock_.Held());
    }
    // A kReady case still holds the lock here, and the next turn deletes the folder it lies in.
    lock_.Release();
  }
}

// An upgrade is accepted when the script has a V line for the installed release or when the
// distribution is of that same release. Otherwise it is refused with the list of releases the
// script starts from.
TEST_F(GoSequenceTest, UpgradeTheScriptCannotCarryIsRefusedUntouched) {
  const std::string script = testing_support::DosLines({"V 1.50", "+ kelvane.ctl SYSTEM A", "A 1", "V 1.60", "V 1.61"});
  // The three releases are the V lines of the script in their order; its other lines are not
  // listed.
  const std::string refusal_tail = ", which the update script of this distribution cannot upgrade.\n"
                                   "It upgrades from release 1.50, 1.60, 1.61.";
  struct Case {
    std::string name;
    std::string installed_header;
    bool with_script;
    std::string message;  // "" when the upgrade goes on
  };
  // The beta suffix does not count in the match: 1.60beta2 is carried by V 1.60, and 1.62beta1
  // equals the 1.62beta3 of the distribution although the script has no V 1.62. With a space
  // before the suffix, 1.50 beta no longer matches V 1.50. The same 1.40beta1 is refused with a
  // script and accepted without one.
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
    // This message file gives the distribution its release, 1.62beta3. The archive has to be a
    // real one here, as the release and the script are read out of it.
    std::vector<ZipMember> base = {{"kelvane.msg", testing_support::MessageFile("1.62beta3", "m")}};
    if (c.with_script) base.push_back({"KELVANE.UPD", script});
    testing_support::WriteArchive(tmp_.Sub("dist/KBASE.ZIP"), base);
    std::filesystem::current_path(tmp_.path());  // Windows removes no directory that is current
    std::filesystem::remove_all(tmp_.Sub("dest"));
    testing_support::MakeDirs(tmp_.Sub("dest"));
    WriteFile(tmp_.Sub("dest/kelvane.msg"), testing_support::MessageFile(c.installed_header, "old"));
    choices_.upgrade = true;
    messages_.clear();
    EXPECT_EQ(Go(), c.message.empty() ? GoOutcome::kReady : GoOutcome::kStopped);
    EXPECT_EQ(messages_, c.message.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.message});
    if (!c.message.empty()) {
      // The old message file alone is left, so the refused run has also taken its lock file away.
      EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), std::vector<std::string>{"kelvane.msg"});
    }
    lock_.Release();
  }
}

// One distribution is tried as a new installation, an upgrade without a backup, an upgrade with
// one, and a new installation over the board. The free space is chosen each time so that the
// member count decides the outcome.
TEST_F(GoSequenceTest, RoomForThePlacedMembersIsCheckedBeforeAnythingIsUnpacked) {
  // With 4000000 bytes free the fixed check passes, so the refusal has to come from the sum over
  // the members.
  const std::uint64_t kMember = 5000000, kFree = 4000000;  // both above the fixed minimum
  testing_support::WriteArchive(tmp_.Sub("dist/KBASE.ZIP"), {{"KELVANE.EXE", std::string(kMember, 'x')},
                                                            {"GERMAN.LNG", std::string(kMember, 'g')},
                                                            {"KELVANE.UPD", std::string(100, 'u')},
                                                            {"kelvane.msg", testing_support::MessageFile("1.61beta", "")}});
  testing_support::WriteArchive(tmp_.Sub("dist/KUTIL.ZIP"), {{"KPACK.EXE", std::string(1000, 'k')}});
  const std::uint64_t message_file = testing_support::MessageFile("1.61beta", "").size();
  // Each file takes whole blocks, and UTIL, which the run makes, one of its own.
  const std::uint64_t unit = host::AllocationUnit(tmp_.path()).value_or(1);
  // If the block size cannot be read, unit falls back to 1 and rounding changes nothing; the test
  // then stops here instead of checking less than it claims.
  ASSERT_GT(unit, 1u);
  // Rounds up to whole blocks. With a unit of 4096, 1000 bytes take 4096 and 5000000 bytes take
  // 1221 blocks, which is 5001216.
  auto blocks = [unit](std::uint64_t bytes) { return (bytes + unit - 1) / unit * unit; };
  const std::uint64_t needed = blocks(kMember) + blocks(1000) + blocks(message_file) + unit;  // neither German nor the script
  SetFreeSpace(kFree);
  choices_.lang_user_index = 4;  // English and Russian
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  EXPECT_EQ(messages_, std::vector<std::string>{"There is not enough disk space for this installation on this drive.\n" +
                                                std::to_string(needed) + " bytes are needed, 4000000 bytes are free."});
  EXPECT_FALSE(lock_.Held());
  EXPECT_EQ(testing_support::ListTree(tmp_.Sub("dest")), std::vector<std::string>{});

  // An upgrade without a backup needs room only for what its members add to the files they
  // replace; with one, the replaced files stay in the backup and every member needs its own room.
  WriteFile(tmp_.Sub("dest/KELVANE.EXE"), std::string(kMember - 10, 'o'));
  // The board is of the distribution's own release, so the filler text in KELVANE.UPD does not
  // have to carry it.
  WriteFile(tmp_.Sub("dest/kelvane.msg"), testing_support::MessageFile("1.61beta", ""));
  choices_.upgrade = true;
  // 5000000 bytes are plenty for the growth, since the old program is only 10 bytes shorter than
  // the new one. They are too few once every member is counted in full.
  SetFreeSpace(kMember);
  choices_.keep_backup = false;
  messages_.clear();
  EXPECT_EQ(Go(), GoOutcome::kReady) << (messages_.empty() ? "" : messages_.front());
  lock_.Release();
  choices_.keep_backup = true;
  messages_.clear();
  EXPECT_EQ(Go(), GoOutcome::kStopped);
  const std::uint64_t upgrade_needed = needed + blocks(100) + unit;  // the update script, and the backup's record
  EXPECT_EQ(messages_, std::vector<std::string>{"There is not enough disk space for this installation on this drive.\n" +
                                                std::to_string(upgrade_needed) + " bytes are needed, " + std::to_string(kMember) +
                                                " bytes are free (the files the upgrade replaces stay in its backup)."});
  // 5001000 bytes just cover the two programs by their sizes, so the message file and the UTIL
  // folder already go beyond it, whatever the block size.
  SetFreeSpace(kMember + 1000);
  lock_.Release();
  choices_.upgrade = false;
  // The board is still there, so the question has to be answered with yes before the room check
  // can be what stops the run.
  answer_ = true;
  messages_.clear();
  EXPECT_EQ(Go(), GoOutcome::kStopped) << "a new installation replaces, but counts every member";
}

}  // namespace
