// The schedule sets the same archive for several stages; the component reads its directory once
// while the file stays as it was, and reads it again as soon as the file changes.


#include <chrono>
#include <ctime>
#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "host/file.h"
#include "zip/zip_archive.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace {

using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteArchive;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

class ZipArchiveReuseTest : public ::testing::Test {
 protected:
  // Rewrites the archive in place with a member of the same size but other contents.
  void RewriteInPlace(const std::string& contents) {
    const std::string other = dir_.Sub("other.zip");
    WriteArchive(other, {{"MAIN.MN1", contents}, {"MAIN.MN0", "ru"}});
    const std::string bytes = *ReadFile(other);
    ASSERT_EQ(bytes.size(), ReadFile(archive_)->size());
    WriteFile(archive_, bytes);
  }

  Strings ExtractInto(const std::string& out, const Strings& specs) {
    std::filesystem::remove_all(out);
    MakeDirs(out);
    zipper_.FSpecArgs() = specs;
    zipper_.SetZipFilename(archive_);
    zipper_.SetExtrBaseDir(out);
    zipper_.Extract();
    return ListTree(out);
  }

  ScopedTempDir dir_;
  const std::string archive_ = dir_.Sub("KMISC.ZIP");
  const std::string out_ = dir_.Sub("TMP1");
  Strings messages_;
  ZipComponent zipper_{ZipObserver{[this](std::string_view text) { messages_.emplace_back(text); }, {}, {}}};
};

TEST_F(ZipArchiveReuseTest, AnArchiveRewrittenRightAfterItWasReadIsReadAgain) {
  WriteArchive(archive_, {{"MAIN.MN1", "one"}, {"MAIN.MN0", "ru"}});
  EXPECT_EQ(ExtractInto(out_, {"*.mn1"}), Strings{"MAIN.MN1"});
  RewriteInPlace("two");
  EXPECT_EQ(ExtractInto(out_, {"*.mn1"}), Strings{"MAIN.MN1"});
  EXPECT_EQ(ReadFile(out_ + testing_support::OnHost("/MAIN.MN1")), "two");
  EXPECT_TRUE(messages_.empty());
}

// The one test that waits (about two seconds) for the archive's last change to lie in the past.
TEST_F(ZipArchiveReuseTest, AnArchiveThatStaysAsItWasServesEveryStageAndAChangeIsSeen) {
#ifdef _WIN32
  GTEST_SKIP() << "the test rewrites an archive that the component still holds open, which Windows does not allow";
#else
  WriteArchive(archive_, {{"MAIN.MN1", "one"}, {"MAIN.MN0", "ru"}});
  const std::optional<host::FileStatus> info = host::StatusOf(archive_);
  ASSERT_TRUE(info);
  while (info->changed.seconds + 1 >= std::time(nullptr)) std::this_thread::sleep_for(std::chrono::milliseconds(100));

  EXPECT_EQ(ExtractInto(out_, {"*.mn1"}), Strings{"MAIN.MN1"});
  EXPECT_EQ(ExtractInto(dir_.Sub("TMP2"), {"*.mn0"}), Strings{"MAIN.MN0"});
  EXPECT_EQ(ReadFile(dir_.Sub("TMP2/MAIN.MN0")), "ru");
  RewriteInPlace("two");
  EXPECT_EQ(ExtractInto(out_, {"*.mn1"}), Strings{"MAIN.MN1"});
  EXPECT_EQ(ReadFile(out_ + testing_support::OnHost("/MAIN.MN1")), "two");
  std::filesystem::remove(archive_);
  zipper_.FSpecArgs() = {"*.*"};
  zipper_.SetZipFilename(archive_);
  zipper_.Extract();
  EXPECT_EQ(messages_, Strings{std::string(kNoZipFileSpecified) + "\n" + archive_ + " was not found."});
#endif
}

TEST_F(ZipArchiveReuseTest, AnArchiveReplacedAfterItWasOpenedIsExtractedAsItWasOpened) {
#ifdef _WIN32
  GTEST_SKIP() << "the test rewrites an archive that the component still holds open, which Windows does not allow";
#else
  WriteArchive(archive_, {{"MAIN.MN1", "one"}, {"MAIN.MN0", "ru"}});
  zipper_.FSpecArgs() = {"*.*"};
  zipper_.SetZipFilename(archive_);
  WriteArchive(dir_.Sub("new.zip"), {{"OTHER.MN1", "two"}});
  std::filesystem::rename(dir_.Sub("new.zip"), archive_);
  MakeDirs(out_);
  zipper_.SetExtrBaseDir(out_);
  zipper_.Extract();
  EXPECT_EQ(ListTree(out_), (Strings{"MAIN.MN0", "MAIN.MN1"}));
  EXPECT_EQ(ReadFile(out_ + testing_support::OnHost("/MAIN.MN1")), "one");
#endif
}

// Members are written side by side; a damaged one still ends the extraction where it lies: the
// members before it are written, nothing after it is written or logged.
TEST_F(ZipArchiveReuseTest, ADamagedMemberEndsTheExtractionWhereItLies) {
  std::vector<ZipMember> members;
  // Data that does not compress, so that a changed byte in it fails the member's CRC.
  std::string data;
  std::uint32_t seed = 1;
  for (int i = 0; i < 200000; ++i) data += static_cast<char>((seed = seed * 1103515245u + 12345u) >> 24);
  for (int i = 0; i < 40; ++i) members.push_back({"A" + std::to_string(10 + i) + ".DAT", data});
  members.insert(members.begin() + 30, ZipMember{"DIR/", ""});
  WriteArchive(archive_, members);
  std::string bytes = *ReadFile(archive_);
  bytes[bytes.find("A30.DAT") + 1000] ^= 0x55;
  WriteFile(archive_, bytes);
  Strings log;
  ZipComponent zipper(ZipObserver{{}, [&log](std::string_view line) { log.emplace_back(line); }, {}});
  MakeDirs(out_);
  zipper.FSpecArgs() = {"*"};
  zipper.SetZipFilename(archive_);
  zipper.SetExtrBaseDir(out_);
  std::string error;
  try {
    zipper.Extract();
  } catch (const ZipError& e) {
    error = e.what();
  }
  EXPECT_EQ(error, kError3ReadingZip);
  Strings written;
  for (int i = 0; i < 20; ++i) written.push_back("A" + std::to_string(10 + i) + ".DAT");
  EXPECT_EQ(ListTree(out_), written);
  EXPECT_EQ(ReadFile(out_ + testing_support::OnHost("/A29.DAT")), data);
  EXPECT_TRUE(log.empty());
}

}  // namespace
