/*
 * Writes archives with WriteZipArchive and reads one back through ZipComponent, so that the writer
 * is checked by the extractor.
 */
#include "zip/zip_writer.h"

#include <gtest/gtest.h>

#include "zip/zip_archive.h"
#include "testing/test_support.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

TEST(ZipWriterTest, ReplacesAnArchiveWithTheMembersGiven) {
  ScopedTempDir dir;
  const std::string archive = dir.Sub("KDOC.ZIP");
  // The 5000 bytes already there are no archive, so the members found below can only come from
  // what the writer put in their place.
  WriteFile(archive, std::string(5000, 'x'));
  ASSERT_TRUE(WriteZipArchive(archive, {{"GUIDE.DO1", "guide"}, {"FAQ.FA1", std::string(3000, 'q'), true}}));
  MakeDirs(dir.Sub("OUT"));
  ZipComponent zipper(ZipObserver{});
  zipper.SetZipFilename(archive);
  zipper.SetExtrBaseDir(dir.Sub("OUT"));
  zipper.Extract();
  EXPECT_EQ(ListTree(dir.Sub("OUT")), (std::vector<std::string>{"FAQ.FA1", "GUIDE.DO1"}));
  EXPECT_EQ(ReadFile(dir.Sub("OUT/FAQ.FA1")), std::string(3000, 'q'));
}

TEST(ZipWriterTest, FailsWhereNoFileCanBeWritten) {
  ScopedTempDir dir;
  EXPECT_FALSE(WriteZipArchive(dir.Sub("MISSING/KDOC.ZIP"), {{"GUIDE.DO1", "guide"}}));
  // An archive without members must report the missing directory too.
  EXPECT_FALSE(WriteZipArchive(dir.Sub("MISSING/EMPTY.ZIP"), {}));
}

}  // namespace
