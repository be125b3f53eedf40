#pragma once
// A small board made by the tests of the board's records, and what an upgrade from 1.50 to 1.61
// does to it, each change kept and its bytes recorded first as the run does.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/backup_writer.h"
#include "testing/message_file.h"
#include "testing/test_support.h"

namespace board_testing {

class Board {
 public:
  Board() : dest_(dir_.Sub("board")) {
    testing_support::MakeDirs(dest_ + testing_support::OnHost("/UTIL"));
    testing_support::MakeDirs(dest_ + testing_support::OnHost("/MENUS/ENGLISH"));
    testing_support::WriteFile(dest_ + testing_support::OnHost("/kelvane.msg"), testing_support::MessageFile("1.50beta1", ""));
    testing_support::WriteFile(dest_ + testing_support::OnHost("/KELVANE.CTL"), "old control\r\n");
    testing_support::WriteFile(dest_ + testing_support::OnHost("/UTIL/TOOL.EXE"), "old tool");
    testing_support::WriteFile(dest_ + testing_support::OnHost("/setup.sel"), "doc=english\nmsg=english\nusers=english\n");
  }

  const std::string& dest() const { return dest_; }
  std::string Sub(const std::string& relative) const { return dest_ + testing_support::OnHost("/" + std::string(relative)); }

  /// Replaces TOOL.EXE, adds NEW.KEL and MENUS/GERMAN/MAIN.MNU (making MENUS/GERMAN), rewrites
  /// KELVANE.CTL and the languages' record, then the message file; Complete: and records the end.
  void Upgrade(bool complete = true) {
    BackupWriter backup;
    ASSERT_TRUE(backup.Start(dest_, BackupKind::kUpgrade, "1.50", "/dist", "2026-01-02 03:04:05")) << backup.Error();
    Change(backup, "UTIL/TOOL.EXE", "new tool");
    Change(backup, "NEW.KEL", "added");
    testing_support::MakeDirs(dest_ + testing_support::OnHost("/MENUS/GERMAN"));
    Change(backup, "MENUS/GERMAN/MAIN.MNU", "menu");
    Change(backup, "KELVANE.CTL", "new control\r\n");
    // Replaced as the run replaces it, by a rename.
    testing_support::WriteFile(dest_ + testing_support::OnHost("/setup.se$"), "doc=english\nmsg=german\nusers=english,german\n");
    std::filesystem::rename(dest_ + testing_support::OnHost("/setup.se$"), dest_ + testing_support::OnHost("/setup.sel"));
    Change(backup, "kelvane.msg", testing_support::MessageFile("1.61beta1", ""));
    if (complete) backup.Finish(true, "1.61");
  }

 private:
  void Change(BackupWriter& backup, const std::string& name, const std::string& contents) {
    ASSERT_TRUE(backup.KeepBeforeChange(Sub(name), ChecksumOfBytes(contents))) << backup.Error();
    testing_support::WriteFile(Sub(name) + ".new", contents);
    std::filesystem::rename(Sub(name) + ".new", Sub(name));
  }

  testing_support::ScopedTempDir dir_;
  std::string dest_;
};

}  // namespace board_testing
