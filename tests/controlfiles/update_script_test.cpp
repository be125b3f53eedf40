/*
 * Runs the update script interpreter on small control files in a temporary directory and compares
 * the bytes it leaves, the files that remain, and what it logs and warns. The fixture makes that
 * directory the working directory, because the script and the control files are named without a
 * path. A run removes the script, even when it fails, so each run needs a script written anew.
 * Most behaviour is held in a table of files before and after; the tests behind it cover untouched
 * files, failed writes, refused names, the choice of the starting version and a large file.
 */
#include "controlfiles/update_script.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>

#include <gtest/gtest.h>

#include "testing/dos_lines.h"
#include "testing/file_size_limit.h"
#include "testing/test_support.h"

namespace {

using testing_support::DosLines;
using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

class UpdateScriptTest : public ::testing::Test {
 protected:
  // The working directory belongs to the whole process, and a test that moves on from here, as the
  // one on refused names does, has to address its files through dir_. The member dir_ is already
  // constructed when this body runs.
  UpdateScriptTest() { std::filesystem::current_path(dir_.path()); }

  // The empty version default runs the whole script. No events function and no watch are passed; a
  // test that needs a watch calls RunUpdateScript itself.
  bool Run(std::string_view version = "", bool alpha = false) {
    return RunUpdateScript(
        "kelvane.upd", version, alpha, [&](std::string_view line) { log_.emplace_back(line); }, {}, nullptr,
        [&](std::string_view warning) { warnings_.emplace_back(warning); });
  }

  ScopedTempDir dir_;
  // Both lists grow over all runs of one test, so a test that expects the lines of a single run
  // has to clear them first.
  std::vector<std::string> log_;
  std::vector<std::string> warnings_;
};

// The rows are filled by position, and the last three fields are given only where a row needs
// them. The texts hold exact bytes, line ends included, because some rows are about a missing line
// end or a Ctrl-Z.
struct ScriptCase {
  const char* name;
  std::string script;
  std::string before;
  std::string after;
  std::string version = "";
  bool alpha = false;
  // The name on disk, which is upper case while the scripts write it in lower case. A row has to
  // name another file here if its script edits one, since the test creates no other control file.
  std::string control_file = "KELVANE.CTL";
};

// Every version line is followed by one add of a key named after it, so the keys found afterwards
// show which parts of the script were applied. Started at 1.60, it leaves K160 and K161 but not
// K150.
const std::string kVersionedScript = DosLines({
    "V 1.50", "+ kelvane.ctl SYSTEM K150", "K150 1",  //
    "V 1.60", "+ kelvane.ctl SYSTEM K160", "K160 1",  //
    "V 1.61", "+ kelvane.ctl SYSTEM K161", "K161 1",
});
const std::string kSystem = DosLines({"[SYSTEM]", "SYSOP Me"});

// SYSTEM is the only section of the file, so added keys go after its last line, in the order of
// the script.
std::string SystemWith(const std::vector<std::string>& added) {
  std::vector<std::string> lines = {"[SYSTEM]", "SYSOP Me"};
  lines.insert(lines.end(), added.begin(), added.end());
  return DosLines(lines);
}

// For a replace the old key goes together with the lone-semicolon comments below it. If the next
// line is then the same key again, no block is written: PORT 1 and ";" vanish and "port 3" stays.
// In the row with V 9.99 the version line ends the block, so PORT 3 is never written. Add to all
// occurrences gives later sections just the first key line up to its semicolon, trailing space
// included, hence "KEY 1 ". Reading stops at Ctrl-Z, so X 1 is kept and the junk is lost.
const ScriptCase kScriptCases[] = {
    {"from the installed version on", kVersionedScript, kSystem, SystemWith({"K160 1", "K161 1"}), "1.60"},
    {"alpha starts one version earlier", kVersionedScript, kSystem, SystemWith({"K150 1", "K160 1", "K161 1"}),
     "1.60", true},
    {"unlisted alpha starts at the second-to-last version", kVersionedScript, kSystem,
     SystemWith({"K160 1", "K161 1"}), "1.59", true},
    {"the last version", kVersionedScript, kSystem, SystemWith({"K161 1"}), "1.61"},
    {"a version with a space is carried by no line", kVersionedScript, kSystem, kSystem, "Release 1.60 "},
    {"empty version runs the whole script", kVersionedScript, kSystem,
     SystemWith({"K150 1", "K160 1", "K161 1"})},
    {"unlisted alpha with one version line keeps its version",
     DosLines({"V 1.50", "+ kelvane.ctl SYSTEM K150", "K150 1"}), kSystem, kSystem, "1.60", true},
    {"alpha of the first version starts there", DosLines({"V 1.50", "+ kelvane.ctl SYSTEM K150", "K150 1"}), kSystem,
     SystemWith({"K150 1"}), "1.50", true},
    {"a line starting with V carries the version too",
     DosLines({"Version 1.60", "! kelvane.ctl SYSTEM SYSOP"}), kSystem, DosLines({"[SYSTEM]"}), "1.60"},
    {"delete drops the key and its lone-semicolon comments",
     DosLines({"! kelvane.ctl MODEM PORT"}), DosLines({"[MODEM]", "PORT 1", "; the port", ";", "OTHER 1"}),
     DosLines({"[MODEM]", "OTHER 1"})},
    {"a semicolon followed by text is no comment of the key", DosLines({"! kelvane.ctl MODEM PORT"}),
     DosLines({"[MODEM]", "PORT 1", ";text", "OTHER 1", "[SYSTEM]"}), DosLines({"[MODEM]", ";text", "OTHER 1", "[SYSTEM]"})},
    {"names compare upper-cased", DosLines({"! kelvane.ctl modem port"}), DosLines({"[Modem]", "Port 1", "X 1"}),
     DosLines({"[Modem]", "X 1"})},
    {"replace puts the block in place, an empty block line as a space",
     DosLines({"% kelvane.ctl MODEM PORT", "", "PORT 2 ; new", "V 9.99", "PORT 3"}),
     DosLines({"[MODEM]", "PORT 1", "; c", "BAUD 1"}), DosLines({"[MODEM]", " ", "PORT 2 ; new", "BAUD 1"})},
    {"replace writes no block before the key again", DosLines({"% kelvane.ctl MODEM PORT", "PORT 2"}),
     DosLines({"[MODEM]", "PORT 1", ";", "port 3", "BAUD 1"}), DosLines({"[MODEM]", "port 3", "BAUD 1"})},
    {"add inserts before the next header", DosLines({"+ kelvane.ctl SYSTEM NEW", "NEW 1 ; c", "; more"}),
     DosLines({"[SYSTEM]", "SYSOP Me", "[MODEM]", "PORT 1"}),
     DosLines({"[SYSTEM]", "SYSOP Me", "NEW 1 ; c", "; more", "[MODEM]", "PORT 1"})},
    {"add in the last section goes after the last line", DosLines({"+ kelvane.ctl MODEM NEW", "NEW 1"}),
     DosLines({"[SYSTEM]", "[MODEM]", "PORT 1"}), DosLines({"[SYSTEM]", "[MODEM]", "PORT 1", "NEW 1"})},
    {"add of a present key stops there, also for all occurrences", DosLines({"+A kelvane.ctl S K", "K 2"}),
     DosLines({"[S]", "K 1", "[S]", "X 1"}), DosLines({"[S]", "K 1", "[S]", "X 1"})},
    {"add to all occurrences: later ones get the first line before its semicolon",
     DosLines({"+A kelvane.ctl S KEY", "KEY 1 ; the key", "; more"}),
     DosLines({"[S]", "A 1", "[T]", "T 1", "[s]", "B 1", "[S] again", "C 1"}),
     DosLines({"[S]", "A 1", "KEY 1 ; the key", "; more", "[T]", "T 1", "[s]", "B 1", "KEY 1 ", "[S] again", "C 1",
               "KEY 1 "})},
    {"add to all occurrences: a block that starts with comments gives later ones its first key line",
     DosLines({"+A areas.ctl Area ACCESS", "; lowest security level that reads the area", "  ;another",
               "ACCESS 10 ; level", "; more"}),
     DosLines({"[Area]", "N 1", "[Area]", "N 2"}),
     DosLines({"[Area]", "N 1", "; lowest security level that reads the area", "  ;another", "ACCESS 10 ; level",
               "; more", "[Area]", "N 2", "ACCESS 10 "}),
     "", false, "AREAS.CTL"},
    {"add to all occurrences: a block of comments alone gives later ones nothing",
     DosLines({"+A kelvane.ctl S KEY", "; only a remark"}), DosLines({"[S]", "A 1", "[S]", "B 1"}),
     DosLines({"[S]", "A 1", "; only a remark", "[S]", "B 1"})},
    {"delete from all occurrences", DosLines({"!A kelvane.ctl S K"}),
     DosLines({"[S]", "K 1", ";", "X 1", "[S]", "Y 1", "[S]", "K 2", "; c"}),
     DosLines({"[S]", "X 1", "[S]", "Y 1", "[S]"})},
    {"an operator word is cut at two characters", DosLines({"!ALL kelvane.ctl S K"}),
     DosLines({"[S]", "K 1", "[S]", "K 2"}), DosLines({"[S]", "[S]"})},
    {"delete without the mark only in the first occurrence", DosLines({"! kelvane.ctl S K"}),
     DosLines({"[S]", "K 1", "[S]", "K 2"}), DosLines({"[S]", "[S]", "K 2"})},
    {"replace in all occurrences", DosLines({"%A kelvane.ctl S K", "K 9"}), DosLines({"[S]", "K 1", "[S]", "K 2", "Z"}),
     DosLines({"[S]", "K 9", "[S]", "K 9", "Z"})},
    {"delete or replace of a missing key changes nothing",
     DosLines({"! kelvane.ctl S K", "% kelvane.ctl T K", "K 1"}), DosLines({"[S]", "A 1", "[T]", "B 1"}),
     DosLines({"[S]", "A 1", "[T]", "B 1"})},
    {"an instruction on the last line after a block",
     DosLines({"+ kelvane.ctl S NEW", "NEW 1", "! kelvane.ctl S OLD"}), DosLines({"[S]", "OLD 1"}),
     DosLines({"[S]", "NEW 1"})},
    {"a file name is cut at 12 characters", DosLines({"! longname.ctlxyz S K"}), DosLines({"[S]", "K 1"}),
     DosLines({"[S]"}), "", false, "LONGNAME.CTL"},
    {"an empty last line of the script stays empty in the block", "+ kelvane.ctl S NEW\r\nNEW 1\r\n\r\n",
     DosLines({"[S]", "OLD 1"}), DosLines({"[S]", "OLD 1", "NEW 1", ""})},
    {"an indented instruction is block text", DosLines({"+ kelvane.ctl S NEW", "  ! kelvane.ctl S OLD"}),
     DosLines({"[S]", "OLD 1"}), DosLines({"[S]", "OLD 1", "  ! kelvane.ctl S OLD"})},
    {"a header with spaces in its brackets is not found", DosLines({"! kelvane.ctl S K"}), DosLines({"[ S ]", "K 1"}),
     DosLines({"[ S ]", "K 1"})},
    {"text after the header does not matter", DosLines({"! kelvane.ctl S K"}), DosLines({"[s] ; c", "k 1"}),
     DosLines({"[s] ; c"})},
    {"a header on the last line changes nothing", DosLines({"+ kelvane.ctl S K", "K 1"}), DosLines({"[A]", "[S]"}),
     DosLines({"[A]", "[S]"})},
    {"blocks of a missing file are passed over",
     DosLines({"+ missing.ctl S K", "K 1", "  ! kelvane.ctl S J"}), DosLines({"[S]", "J 1", "K 0"}),
     DosLines({"[S]", "K 0"})},
    {"a second word V is never an instruction", DosLines({"! V S K"}), DosLines({"[S]", "K 1"}),
     DosLines({"[S]", "K 1"}), "", false, "V"},
    {"a rewritten file loses ctrl-z and gets its last line end", DosLines({"! kelvane.ctl S K"}),
     "[S]\r\nK 1\r\nX 1\x1a junk", DosLines({"[S]", "X 1"})},
    {"a file is rewritten when its section is missing", DosLines({"! kelvane.ctl S K"}), "A 1", DosLines({"A 1"})},
};

TEST_F(UpdateScriptTest, EditsControlFiles) {
  for (const ScriptCase& c : kScriptCases) {
    WriteFile(dir_.Sub(c.control_file), c.before);
    WriteFile(dir_.Sub("kelvane.upd"), c.script);
    EXPECT_TRUE(Run(c.version, c.alpha)) << c.name;
    EXPECT_EQ(ReadFile(dir_.Sub(c.control_file)), c.after) << c.name;
    // The script is gone after the run and no temporary file is left, so the control file is all
    // that remains.
    EXPECT_EQ(ListTree(dir_.path()), std::vector<std::string>{c.control_file}) << c.name;
    // The next row may use another control file name, and a leftover would spoil its directory
    // listing.
    std::filesystem::remove(dir_.Sub(c.control_file));
  }
  // The log has collected the lines of all rows, so this one check shows that a missing file,
  // section or key is passed over without a word.
  EXPECT_TRUE(log_.empty());
}

// Comparing contents alone could not tell an untouched file from one rewritten with the same
// bytes, so the test also looks at the modification time and at the calls to the watch.
TEST_F(UpdateScriptTest, InstructionsThatLeaveAFileAsItWasLeaveItUntouched) {
  struct Case {
    const char* name;
    std::vector<std::string> instructions;
    bool changes;
  };
  const Case cases[] = {
      {"a key deleted that is not there", {"! kelvane.ctl SYSTEM ABSENT"}, false},
      {"a key set to the value it has", {"+ kelvane.ctl SYSTEM SYSOP", "SYSOP Me"}, false},
      {"a key deleted that is there", {"! kelvane.ctl SYSTEM SYSOP"}, true},
  };
  // A day in the past is far enough away that a rewrite gives a different time even on a file
  // system with coarse time stamps.
  const auto old_time = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile("KELVANE.CTL", kSystem);
    std::filesystem::last_write_time("KELVANE.CTL", old_time);
    const auto set_time = std::filesystem::last_write_time("KELVANE.CTL");  // as precise as the file system keeps it
    WriteFile("kelvane.upd", DosLines(c.instructions));
    std::vector<std::string> before_replace, replaced;
    // The members are set by position: the call before a replacement, the call after it, and three
    // that stay empty. Returning true lets the replacement go ahead, which the third case depends
    // on.
    const UpdateScriptWatch watch{[&](const std::string& path, std::string_view) {
                                    before_replace.push_back(path);
                                    return true;
                                  },
                                  [&](const std::string& path, std::size_t) { replaced.push_back(path); },
                                  {},
                                  {},
                                  {}};
    EXPECT_TRUE(RunUpdateScript("kelvane.upd", "", false, [](std::string_view) {}, {}, &watch, {}));
    EXPECT_EQ(ReadFile("KELVANE.CTL") != kSystem, c.changes);
    EXPECT_EQ(std::filesystem::last_write_time("KELVANE.CTL") != set_time, c.changes);
    // A file that stays equal must not be announced either, since this call comes where a caller
    // could still save the old contents.
    EXPECT_EQ(before_replace.size(), c.changes ? 1u : 0u) << "nothing to keep in a backup";
    EXPECT_EQ(replaced.size(), c.changes ? 1u : 0u);
    EXPECT_EQ(ListTree(dir_.path()), std::vector<std::string>{"KELVANE.CTL"}) << "no temporary file stays";
  }
}

// The control file has no final line end on purpose. A rewrite would add one, so equal bytes show
// that the file was not rewritten.
TEST_F(UpdateScriptTest, MissingScriptDoesNothing) {
  WriteFile(dir_.Sub("KELVANE.CTL"), "[S]\r\nK 1");
  EXPECT_TRUE(Run());
  EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), "[S]\r\nK 1");
}

TEST_F(UpdateScriptTest, UncreatableTemporaryFileKeepsTheControlFile) {
  const std::string before = DosLines({"[S]", "K 1"});
  WriteFile(dir_.Sub("KELVANE.CTL"), before);
  WriteFile(dir_.Sub("OTHER.CTL"), before);
  // A directory that already bears the temporary file's name makes it impossible to create that
  // file.
  MakeDirs(dir_.Sub("install.tmp"));
  WriteFile(dir_.Sub("kelvane.upd"), DosLines({"% kelvane.ctl S K", "K 2", "! other.ctl S K"}));

  EXPECT_FALSE(Run());
  EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), before);
  // The directory in the way is left alone, and the script has been removed although the run
  // failed.
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"KELVANE.CTL", "OTHER.CTL", "install.tmp/"}));
  // The failure on the first file does not stop the run: the second is tried too, and each
  // instruction gets its own line with the file name as the script writes it.
  ASSERT_EQ(log_.size(), 2u);
  EXPECT_TRUE(log_[0].starts_with("kelvane.ctl was not changed: ")) << log_[0];
  EXPECT_TRUE(log_[1].starts_with("other.ctl was not changed: ")) << log_[1];
}

// A file-size limit makes the temporary file fail half-way, as a full file system would.
TEST_F(UpdateScriptTest, RewriteFailingHalfWayKeepsTheControlFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no limit of a process's file size (RLIMIT_FSIZE) to make its writes fail as on a full disk";
#else
  std::vector<std::string> lines = {"[S]", "K 1"};
  // The 20000 lines come to about 670 KB, far more than the limit of 102400 bytes set below, so
  // writing starts and then fails part of the way through.
  for (int i = 0; i < 20000; ++i) lines.push_back("LINE" + std::to_string(i) + " some value ; a comment");
  const std::string before = DosLines(lines);
  WriteFile(dir_.Sub("KELVANE.CTL"), before);
  WriteFile(dir_.Sub("kelvane.upd"), DosLines({"! kelvane.ctl S K"}));

  // The limit applies to the whole process, so it may be set only after the test has written its
  // own large file.
  testing_support::ScopedFileSizeLimit limit(100 * 1024);
  ASSERT_TRUE(limit.active());
  const bool ok = Run();
  // The limit is lifted before the expectations, so that it covers nothing but the run.
  limit.Restore();

  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), before);
  // The half-written temporary file must be gone as well.
  EXPECT_EQ(ListTree(dir_.path()), std::vector<std::string>{"KELVANE.CTL"});
  ASSERT_EQ(log_.size(), 1u);
  EXPECT_TRUE(log_[0].starts_with("kelvane.ctl was not changed: ")) << log_[0];
#endif
}

TEST_F(UpdateScriptTest, NamesThatAreNotPlainFileNamesAreNotApplied) {
  // The number always has six digits, which makes the path exactly 12 characters long, the length
  // at which file names are cut. Process 4321 gives /tmp/u104321. A longer path would be cut, and
  // the script would then name a file other than the one written here.
  const std::string outside = "/tmp/u" + std::to_string(100000 + getpid() % 900000);
  const std::string before = DosLines({"[S]", "J 1", "K 1"});
  // All the places the refused names point to hold a real file with the key K, so an instruction
  // that got through would show as a change.
  MakeDirs(dir_.Sub("dest/sub"));
  WriteFile(dir_.Sub("x.ctl"), before);
  WriteFile(dir_.Sub("dest/sub/x.ctl"), before);
  WriteFile(dir_.Sub("dest/KELVANE.CTL"), before);
  WriteFile(outside, before);
  // From dest, "../x.ctl" and "sub/x.ctl" lead to the files written above.
  std::filesystem::current_path(dir_.Sub("dest"));

  for (const std::string name : {"../x.ctl", "sub/x.ctl", "sub\\x.ctl", "..", ".", outside.c_str(), "*.ctl",
                                 "INSTALL.TMP"}) {
    log_.clear();
    warnings_.clear();
    // The block of a refused instruction is skipped, not collected, so the indented delete in it
    // counts as an instruction and removes J. This differs from the block of an add that is
    // carried out, where the same line would be inserted as text.
    WriteFile(dir_.Sub("dest/kelvane.upd"),
              DosLines({"+ " + name + " S NEW", "NEW 1", "  ! kelvane.ctl S J", "% " + name + " S K", "K 2"}));
    // Passed over, not failed: the rest of the script is applied and the run completes.
    EXPECT_TRUE(Run()) << name;
    // Both the add and the replace are reported, each where the script names the file.
    EXPECT_EQ(log_, (std::vector<std::string>{"\"" + name + "\" is not a plain file name; the instruction is not applied",
                                              "\"" + name + "\" is not a plain file name; the instruction is not applied"}));
    EXPECT_EQ(warnings_, log_);
    EXPECT_EQ(ReadFile(dir_.Sub("dest/KELVANE.CTL")), DosLines({"[S]", "K 1"})) << name;
    // The run has deleted J, and the next name needs it back to show again that the rest of the
    // script is applied.
    WriteFile(dir_.Sub("dest/KELVANE.CTL"), before);
  }
  log_.clear();
  // An operator without any further word has an empty file name, which is refused in the same way.
  WriteFile(dir_.Sub("dest/kelvane.upd"), DosLines({"+", "NEW 1"}));
  EXPECT_TRUE(Run());
  EXPECT_EQ(log_, std::vector<std::string>{"\"\" is not a plain file name; the instruction is not applied"});
  EXPECT_EQ(ReadFile(outside), before);
  EXPECT_EQ(ReadFile(dir_.Sub("x.ctl")), before);
  EXPECT_EQ(ReadFile(dir_.Sub("dest/sub/x.ctl")), before);
  EXPECT_EQ(ListTree(dir_.path()), (std::vector<std::string>{"dest/", "dest/KELVANE.CTL", "dest/sub/",
                                                             "dest/sub/x.ctl", "x.ctl"}));
  // This file lies outside the temporary directory and has to be removed by hand. The test uses
  // EXPECT throughout, so this line is reached after a failed check too.
  std::remove(outside.c_str());
}

// The check made before an upgrade says the script carries an installation exactly when running
// the script for it applies the instructions from its version line on.
TEST_F(UpdateScriptTest, CarriesExactlyTheVersionsItAppliesInstructionsFor) {
  // The first version line has a word after its number. Version 1.50 still starts there, but an
  // alpha of 1.60, which would step back to that line, is not carried and gets no instruction
  // applied.
  const std::string spaced = DosLines({"V 1.50 beta", "+ kelvane.ctl SYSTEM K150", "K150 1", "V 1.60",
                                       "+ kelvane.ctl SYSTEM K160", "K160 1"});
  struct Case {
    const char* name;
    std::string script;
    std::string version;
    bool alpha;
    bool carried;
  };
  const Case cases[] = {
      {"a version line of its own", kVersionedScript, "1.60", false, true},
      {"the last version line", kVersionedScript, "1.61", false, true},
      {"older than the first line", kVersionedScript, "1.40", false, false},
      {"newer than the last line", kVersionedScript, "1.70", false, false},
      {"a version with a space", kVersionedScript, "1.50 ", false, false},
      {"no version runs the whole script", kVersionedScript, "", false, true},
      {"alpha starts one line earlier", kVersionedScript, "1.60", true, true},
      {"alpha of an unknown release starts at the second-to-last line", kVersionedScript, "1.70", true, true},
      {"alpha of a line listed with more words", spaced, "1.60", true, false},
      {"a line with more words still starts its version", spaced, "1.50", false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> versions;
    // The check takes the script's text and not a file, so it can be asked before the script is
    // written for the run.
    EXPECT_EQ(UpdateScriptCarries(c.script, c.version, c.alpha, versions), c.carried);
    WriteFile(dir_.Sub("KELVANE.CTL"), kSystem);
    WriteFile(dir_.Sub("kelvane.upd"), c.script);
    EXPECT_TRUE(Run(c.version, c.alpha));
    // Each part of these scripts adds a key that kSystem lacks, so the file differs as soon as a
    // single instruction has been applied.
    EXPECT_EQ(*ReadFile(dir_.Sub("KELVANE.CTL")) != kSystem, c.carried);
  }
  std::vector<std::string> versions;
  // The list is filled even for a version that is not carried, and it holds just the first word
  // after the V: "1.50 beta" is listed as 1.50.
  UpdateScriptCarries(spaced, "1.40", false, versions);
  EXPECT_EQ(versions, (std::vector<std::string>{"1.50", "1.60"}));
}

TEST_F(UpdateScriptTest, ManyInstructionsOnALargeFile) {
  std::vector<std::string> lines = {"[S]"};
  for (int i = 0; i < 20000; ++i) lines.push_back("KEY" + std::to_string(i) + " " + std::to_string(i));
  WriteFile(dir_.Sub("KELVANE.CTL"), DosLines(lines));
  std::vector<std::string> script;
  // The script deletes the even keys from KEY0 to KEY38, twenty in all.
  for (int i = 0; i < 20; ++i) script.push_back("! kelvane.ctl S KEY" + std::to_string(i * 2));
  WriteFile(dir_.Sub("kelvane.upd"), DosLines(script));

  EXPECT_TRUE(Run());
  std::vector<std::string> expected = {"[S]"};
  for (int i = 0; i < 20000; ++i) {
    // Keys from 40 on and the odd ones below stay: KEY38 is dropped, KEY39 and KEY40 are kept.
    if (i >= 40 || i % 2 == 1) expected.push_back("KEY" + std::to_string(i) + " " + std::to_string(i));
  }
  EXPECT_EQ(ReadFile(dir_.Sub("KELVANE.CTL")), DosLines(expected));
}

}  // namespace
