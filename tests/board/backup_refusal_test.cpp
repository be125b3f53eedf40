// A file whose backup failed is never changed afterwards: every later request to keep it before
// a change is refused too, so no second instruction for it slips through.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "board/backup_writer.h"
#include "testing/test_support.h"

namespace {

TEST(BackupRefusalTest, AFileThatCouldNotBeKeptStaysRefused) {
#ifdef _WIN32
  GTEST_SKIP() << "symbolic links take a privilege on Windows, and wine makes none that std::filesystem can";
#else
  testing_support::ScopedTempDir dir;
  const std::string dest = dir.Sub("board");
  testing_support::MakeDirs(dest);
  testing_support::WriteFile(dir.Sub("areas.real"), "[Area]\r\n");
  std::filesystem::create_symlink(dir.Sub("areas.real"), dest + testing_support::OnHost("/AREAS.CTL"));

  BackupWriter backup;
  ASSERT_TRUE(backup.Start(dest, BackupKind::kUpgrade, "1.50", "/dist", "2026-01-02 03:04:05")) << backup.Error();
  for (int request = 1; request <= 2; ++request) {
    SCOPED_TRACE(request);
    EXPECT_FALSE(backup.KeepBeforeChange(dest + testing_support::OnHost("/areas.ctl")));
    EXPECT_EQ(backup.Error(), "cannot keep " + dest + testing_support::OnHost("/AREAS.CTL: not a regular file"));
  }
  EXPECT_EQ(backup.KeptCount(), 0);
#endif
}

}  // namespace
