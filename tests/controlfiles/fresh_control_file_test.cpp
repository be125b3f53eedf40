/*
 * Runs WriteFreshControlFile on a kelvane.ctl in a temporary directory and compares the file's
 * bytes, the number of notifications, the log and the directory listing. The fixture supplies one
 * fixed install state; its Write helper returns the notification count and leaves the writer's
 * result in ok_ and its messages in log_. A table covers how lines are rewritten, and the later
 * tests cover repeated runs, a missing file and the two ways a run can fail with the old content
 * kept.
 */
#include "controlfiles/fresh_control_file.h"

#include <gtest/gtest.h>

#include "testing/dos_lines.h"
#include "testing/test_support.h"

namespace {

using testing_support::DosLines;
using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

// Two lines that the writer puts on top of the file. The date is the default argument of Write, so
// tests that pass another date cannot compare with this.
const std::string kStamp = DosLines({"; == This config file was modified by Kelvane install program 07-03-1998 ==", ";"});

class FreshControlFileTest : public ::testing::Test {
 protected:
  FreshControlFileTest() {
    state_.DestDir = dir_.path();
    state_.SysOpName = "New Sysop";
    state_.BbsName = "Board";
    state_.Location = "Town";
    state_.InitString = "ATZ";
    state_.AnswerString = "ATA";
    state_.Port = "2";
    state_.BaudRate = 115200;
  }

  // Runs the writer on KELVANE.CTL; returns the number of notifications.
  int Write(std::string_view date = "07-03-1998") {
    // Counted afresh in each call, whereas log_ collects over all calls of one test.
    int notified = 0;
    ok_ = WriteFreshControlFile(state_, [&] { ++notified; }, [&](std::string_view line) { log_.emplace_back(line); },
                                date);
    return notified;
  }

  ScopedTempDir dir_;
  InstallState state_;
  bool ok_ = false;
  std::vector<std::string> log_;
};

struct WriterCase {
  const char* name;
  std::vector<std::string> before;
  std::vector<std::string> after;
  int notifications;
};

// The comment cases can be checked by offset. In "  SYSOP   Old Name      ; the sysop" the
// semicolon stands at offset 24; "SYSOP New Sysop" has 15 characters, so 9 spaces bring it back
// there. In "LOCATION x ; where" it stands at 11, but "LOCATION Town" already takes 13, so the
// comment moves to 14, one space behind. The notification count is the number of lines whose text
// changed: a line that already reads as it would be written adds none.
const WriterCase kWriterCases[] = {
    {"no section header: copied, never notified",
     {"SYSOP Old", "PORT 1", "; remark"},
     {"SYSOP Old", "PORT 1", "; remark"},
     0},
    {"key word keeps its spelling", {"[modem]", "port 4"}, {"[modem]", "port 2"}, 1},
    {"comment keeps its column, indentation goes",
     {"[System]", "  SYSOP   Old Name      ; the sysop"},
     {"[System]", "SYSOP New Sysop         ; the sysop"},
     1},
    {"longer text moves the comment one space behind",
     {"[SYSTEM]", "LOCATION x ; where"},
     {"[SYSTEM]", "LOCATION Town ; where"},
     1},
    {"spaces before the bracket open a section, a tab does not",
     {"[MODEM]", "  [Files&Dirs]", "TEMPDIR D:\\TMP", "LOGFILE my.log", "\t[System]", "LOGFILE my.log", "PORT 4"},
     {"[MODEM]", "  [Files&Dirs]", "TEMPDIR C:\\", "LOGFILE kelvane.log", "\t[System]", "LOGFILE kelvane.log",
      "PORT 4"},
     3},
    {"numbers and fixed values",
     {"[MODEM]", "BAUDRATE 2400", "INITSTRING AT&F", "ANSWERSTRING ATS0=1"},
     {"[MODEM]", "BAUDRATE 115200", "INITSTRING ATZ", "ANSWERSTRING ATA"},
     3},
    {"keys only in their own section and after a header",
     {"PORT 1", "[SYSTEM]", "PORT 3", "PATH old", "BBSNAME Old", "[MODEM]", "PATH old"},
     {"PORT 1", "[SYSTEM]", "PORT 3", "PATH <dest>", "BBSNAME Board", "[MODEM]", "PATH old"},
     2},
    {"only the first word is a key",
     {"[SYSTEM]", "SYSOP=Name", "SYSOP\tName", "; SYSOP Name", "sysop"},
     {"[SYSTEM]", "SYSOP=Name", "SYSOP\tName", "; SYSOP Name", "sysop New Sysop"},
     1},
    {"header names: spaces and comments, empty brackets match nothing",
     {"[ system ]", "SYSOP a", "[SYSTEM] ; main", "SYSOP b", "[]", "SYSOP c"},
     {"[ system ]", "SYSOP New Sysop", "[SYSTEM] ; main", "SYSOP New Sysop", "[]", "SYSOP c"},
     2},
    {"changed spacing counts, an equal line does not",
     {"[FILES&DIRS]", "LOGFILE   kelvane.log", "LOGFILE kelvane.log"},
     {"[FILES&DIRS]", "LOGFILE kelvane.log", "LOGFILE kelvane.log"},
     1},
    {"a 300-character line keeps 255", {std::string(300, 'x')}, {std::string(255, 'x')}, 0},
};

TEST_F(FreshControlFileTest, RewritesTheKnownKeys) {
  for (const WriterCase& c : kWriterCases) {
    std::vector<std::string> after = c.after;
    for (std::string& line : after) {
      // The temporary directory's path is known only at run time, so the table carries a mark that
      // is replaced here by the DestDir the fixture set.
      if (line == "PATH <dest>") line = "PATH " + dir_.path();
    }
    WriteFile(dir_.Sub("KELVANE.CTL"), DosLines(c.before));
    EXPECT_EQ(Write(), c.notifications) << c.name;
    EXPECT_TRUE(ok_) << c.name;
    EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), kStamp + DosLines(after)) << c.name;
    // Shows that no temporary file stays behind and that the rewritten file keeps its upper-case
    // name.
    EXPECT_EQ(ListTree(dir_.path()), std::vector<std::string>{"KELVANE.CTL"}) << c.name;
  }
  // Checked once after the loop, which covers every table case because nothing clears log_ in
  // between.
  EXPECT_TRUE(log_.empty());
}

TEST_F(FreshControlFileTest, SecondRunAddsTwoStampLinesOnTop) {
  // The text has a Ctrl-Z and no final line end; the rewritten file below loses the first and
  // gains the second.
  WriteFile(dir_.Sub("kelvane.ctl"), "[MODEM]\r\nPORT 1\x1a");
  Write("01-01-2000");
  // To this run the first stamp is ordinary text ahead of any section header, so it is copied
  // unchanged beneath the new one.
  Write("02-01-2000");
  EXPECT_EQ(ReadFile(dir_.Sub("kelvane.ctl")),
            DosLines({"; == This config file was modified by Kelvane install program 02-01-2000 ==", ";",
                      "; == This config file was modified by Kelvane install program 01-01-2000 ==", ";",
                      "[MODEM]", "PORT 2"}));
}

TEST_F(FreshControlFileTest, MissingFileBecomesTheStamp) {
  // With no lines to read there is nothing to notify, yet the run counts as a success and creates
  // the file.
  EXPECT_EQ(Write(), 0);
  EXPECT_TRUE(ok_);
  EXPECT_EQ(ReadFile(dir_.Sub("kelvane.ctl")), kStamp);
}

TEST_F(FreshControlFileTest, UnwritableTemporaryFileLeavesTheFileAlone) {
  const std::string before = DosLines({"[MODEM]", "PORT 1"});
  WriteFile(dir_.Sub("KELVANE.CTL"), before);
  // A directory under the temporary file's name makes creating that file fail before the control
  // file is touched.
  MakeDirs(dir_.Sub("kelctl.$$$"));
  EXPECT_EQ(Write(), 0);
  EXPECT_FALSE(ok_);
  EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), before);
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"KELVANE.CTL", "kelctl.$$$/"}));
  ASSERT_EQ(log_.size(), 1u);
  // Only the start is compared, since the rest of the message gives the reason for the failure.
  EXPECT_TRUE(log_[0].starts_with("kelvane.ctl was not changed: ")) << log_[0];
}

TEST_F(FreshControlFileTest, UnreadableControlFileIsNotReplaced) {
  // A directory in the control file's place must be told apart from a missing file, which would be
  // answered with a new file holding just the stamp.
  MakeDirs(dir_.Sub("kelvane.ctl"));
  Write();
  EXPECT_FALSE(ok_);
  EXPECT_EQ(ListTree(dir_.path()), std::vector<std::string>{"kelvane.ctl/"});
  EXPECT_EQ(log_, std::vector<std::string>{"kelvane.ctl was not changed: it cannot be read"});
}

}  // namespace
