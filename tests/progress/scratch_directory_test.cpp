/*
 * Checks a directory that lives as long as its object: it is made with an owner marker, can hold
 * links to the files of a distribution, and is removed with its content by the destructor. The
 * links must never lead the removal to the archives themselves.
 */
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
    // The inner block ends the object's life before the checks below it; path is declared outside
    // because it is needed after that.
    const ScratchDirectory scratch(dir.path(), kCheckScratchPrefix);
    path = scratch.Path();
    ASSERT_FALSE(path.empty());
    EXPECT_TRUE(std::filesystem::path(path).filename().string().starts_with(kCheckScratchPrefix));
    EXPECT_EQ(ReadFile(path + testing_support::OnHost("/" + std::string(kTempDirMarker))), OwnerMarkerText());
    testing_support::MakeDirs(path + testing_support::OnHost("/board/MENUS"));
    WriteFile(path + testing_support::OnHost("/board/MENUS/MAIN.MNU"), "menu");
    EXPECT_EQ(scratch.LinkDistribution(dir.Sub("DIST"), "dist"), path + testing_support::OnHost("/dist"));
  }
  // symlink_status does not follow links, so a dangling link left under this name would be noticed
  // too.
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
  // The directory on disk is "dist", but the name given is "DIST", so on a host that tells case
  // apart it has to be found by comparing without case.
  const std::string linked = scratch.LinkDistribution(dir.Sub("DIST"), "source");
  ASSERT_EQ(linked, scratch.Path() + testing_support::OnHost("/source"));
  std::set<std::string> links;
  for (const auto& entry : std::filesystem::directory_iterator(linked)) {
#ifndef _WIN32  // hard links or copies on Windows (host::MakeReadingLink)
    EXPECT_TRUE(entry.is_symlink()) << entry.path();
#endif
    links.insert(entry.path().filename().string());
  }
  // SUB is missing from the set because only files are linked, not subdirectories.
  EXPECT_EQ(links, (std::set<std::string>{"KBASE.ZIP", "KMISC.ZIP"}));
  EXPECT_EQ(ReadFile(linked + testing_support::OnHost("/KMISC.ZIP")), "misc");
  // An empty string reports failure, both for a distribution that does not exist and for a link
  // directory that is already there.
  EXPECT_EQ(scratch.LinkDistribution(dir.Sub("missing"), "other"), "");
  EXPECT_EQ(scratch.LinkDistribution(dir.Sub("dist"), "source"), "") << "made once only";
}

}  // namespace
