#include "progress/scratch_directory.h"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "progress/temp_dir.h"
#include "testing/test_support.h"

namespace {

using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

TEST(ScratchDirectoryTest, IsMarkedAsThisProcesssAndGoesWithEverythingInItButWhatItLinksTo) {
  ScopedTempDir dir;
  testing_support::MakeDirs(dir.Sub("DIST"));
  WriteFile(dir.Sub("DIST/KBASE.ZIP"), "archive");
  std::string path;
  {
    const ScratchDirectory scratch(dir.path(), kCheckScratchPrefix);
    path = scratch.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::path(path).filename().string().starts_with(kCheckScratchPrefix));
    EXPECT_EQ(ReadFile(path + "/" + std::string(kTempDirMarker)), OwnerMarkerText());
    testing_support::MakeDirs(path + "/board/MENUS");
    WriteFile(path + "/board/MENUS/MAIN.MNU", "menu");
    EXPECT_EQ(scratch.LinkDistribution(dir.Sub("DIST"), "dist"), path + "/dist");
  }
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(path)));
  EXPECT_EQ(testing_support::ListTree(dir.path()), (std::vector<std::string>{"DIST/", "DIST/KBASE.ZIP"}));
  EXPECT_EQ(ReadFile(dir.Sub("DIST/KBASE.ZIP")), "archive");
}

TEST(ScratchDirectoryTest, LinksEachFileOfTheDistributionFoundIgnoringCase) {
  ScopedTempDir dir;
  testing_support::MakeDirs(dir.Sub("dist/SUB"));
  WriteFile(dir.Sub("dist/KBASE.ZIP"), "base");
  WriteFile(dir.Sub("dist/KMISC.ZIP"), "misc");
  const ScratchDirectory scratch(dir.path(), kPreviewScratchPrefix);
  const std::string linked = scratch.LinkDistribution(dir.Sub("DIST"), "source");
  ASSERT_EQ(linked, scratch.Path() + "/source");
  std::set<std::string> links;
  for (const auto& entry : std::filesystem::directory_iterator(linked)) {
    EXPECT_TRUE(entry.is_symlink()) << entry.path();
    links.insert(entry.path().filename().string());
  }
  EXPECT_EQ(links, (std::set<std::string>{"KBASE.ZIP", "KMISC.ZIP"}));
  EXPECT_EQ(ReadFile(linked + "/KMISC.ZIP"), "misc");
  EXPECT_EQ(scratch.LinkDistribution(dir.Sub("missing"), "other"), "");
  EXPECT_EQ(scratch.LinkDistribution(dir.Sub("dist"), "source"), "") << "made once only";
}

}  // namespace
