/*
 * Runs ZipComponent over archives built in a temporary directory and checks what lands on the
 * disk, what is reported and what is raised. A run sets the specifications, the archive's name and
 * the base directory, then calls Extract; setting the name already opens the archive, so some
 * errors come before Extract. The observer's callbacks fill the fixture's messages, log lines and
 * pump count, which the tests compare with what they expect.
 */
#include "zip/zip_archive.h"

#include <sys/stat.h>


#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "host/file_system.h"
#include "host/host_path.h"
#include "testing/file_size_limit.h"
#include "testing/test_support.h"
#include "testing/zip_fixture.h"

namespace {

using testing_support::FindFirstMember;
using testing_support::ListTree;
using testing_support::MakeDirs;
using testing_support::Patch;
using testing_support::ReadFile;
using testing_support::ScopedTempDir;
using testing_support::WriteArchive;
using testing_support::WriteFile;
using Strings = std::vector<std::string>;

// The text of the ZipError that Action raises; empty when it raises none.
std::string ErrorOf(const std::function<void()>& action) {
  // Only a ZipError is turned into text; another exception passes through and fails the test.
  try {
    action();
  } catch (const ZipError& e) {
    return e.what();
  }
  return {};
}

class ZipComponentTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeDirs(out_); }
  // The provider is set through a free function, not on the component, so a test's own one would
  // outlast it and give later tests its figure.
  void TearDown() override { host::SetFreeSpaceProvider({}); }

  // Sets everything anew on each call, since a run uses up its specifications. The archive must be
  // complete on disk before this is called, and a ZipError from opening or extracting passes on to
  // the caller.
  void Extract(const Strings& specs) {
    zipper_.FSpecArgs() = specs;
    zipper_.SetZipFilename(archive_);
    zipper_.SetExtrBaseDir(out_);
    zipper_.Extract();
  }

  // Declared first because the two paths below are built from it.
  ScopedTempDir dir_;
  const std::string archive_ = dir_.Sub("KBASE.ZIP");
  const std::string out_ = dir_.Sub("TMP1");
  Strings messages_;
  Strings log_;
  int pumps_ = 0;
  // Declared after the members its callbacks write to, so it is built when they exist and
  // destroyed before they go.
  ZipComponent zipper_{ZipObserver{[this](std::string_view text) { messages_.emplace_back(text); },
                                   [this](std::string_view line) { log_.emplace_back(line); },
                                   [this] { ++pumps_; }}};
};

TEST_F(ZipComponentTest, ExtractsMembersMatchingAnySpecificationIgnoringCase) {
  const std::vector<ZipMember> members = {{"MAIN.MN1", "menu"}, {"Other.mn1", "other"}, {"MAIN.MN0", "ru"},
                                          {"logo.ans", "logo"}, {"WELCOME.AS1", "as"},  {"README", "plain"}};
  // No specification extracts nothing, case is ignored on both sides ("LOGO.*" finds logo.ans),
  // and "*.*" asks for a dot, so README stays out. The expected names stand in the order of
  // ListTree, capitals before small letters, not in that of the archive.
  struct Case {
    Strings specs;
    Strings extracted;
  } cases[] = {
      {{}, {}},
      {{"*.mn1"}, {"MAIN.MN1", "Other.mn1"}},
      {{"*.a?1", "*.tr1"}, {"WELCOME.AS1"}},
      {{"LOGO.*"}, {"logo.ans"}},
      {{"*.*"}, {"MAIN.MN0", "MAIN.MN1", "Other.mn1", "WELCOME.AS1", "logo.ans"}},
  };
  WriteArchive(archive_, members);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.specs));
    // A file that exists is skipped with a log line, so leftovers of one case would spoil the
    // listing of the next and the empty log at the end.
    std::filesystem::remove_all(out_);
    MakeDirs(out_);
    Extract(c.specs);
    EXPECT_EQ(ListTree(out_), c.extracted);
    EXPECT_TRUE(zipper_.FSpecArgs().empty());
  }
  EXPECT_EQ(ReadFile(out_ + testing_support::OnHost("/logo.ans")), "logo");
  // The count runs on over all the cases, so this is a lower bound of six calls for the whole
  // test, not for each run.
  EXPECT_GE(pumps_, static_cast<int>(members.size()));
  EXPECT_TRUE(messages_.empty());
  EXPECT_TRUE(log_.empty());
}

TEST_F(ZipComponentTest, WritesOnlyRegularMembersUnderTheirBaseNamesInsideTheBaseDirectory) {
  WriteArchive(archive_, {
                             {"../up.txt", "1"},
                             {"/tmp/absolute.txt", "2"},
                             {"..\\dos_up.txt", "3"},
                             {"C:\\drive.txt", "4"},
                             {"deep/sub/nested.txt", "5"},
                             {"DOCS/", ""},
                             {"WIN\\", ""},
                             {"a/..", "6"},
                             {"./.", "7"},
                             {"LINK.TXT", "/etc/passwd", false, testing_support::kUnixLink | 0777},
                             {"FIFO.TXT", "", false, testing_support::kUnixFifo | 0644},
                             {"SECRET.TXT", "secret", false, 0, "password"},
                             {"READ.ME", "first"},
                             {"other/read.me", "second"},
                         });
  Extract({"*"});
  // The parent of the base directory is listed, so a file that climbed one level, as "../up.txt"
  // asks, would show up beside TMP1. The directory members leave no DOCS/ or WIN/ either.
  EXPECT_EQ(ListTree(dir_.path()), (Strings{"KBASE.ZIP", "TMP1/", "TMP1/READ.ME", "TMP1/absolute.txt",
                                            "TMP1/dos_up.txt", "TMP1/drive.txt",
                                            "TMP1/nested.txt", "TMP1/up.txt"}))
      << "nothing but regular files directly inside the base directory";
  // READ.ME and other/read.me come to the same name once the folder and the case are dropped: the
  // first in the archive is written, the second is skipped.
  EXPECT_EQ(ReadFile(out_ + testing_support::OnHost("/READ.ME")), "first");
  EXPECT_EQ(ReadFile(out_ + testing_support::OnHost("/dos_up.txt")), "3");
  EXPECT_EQ(log_, (Strings{"Skipped DOCS/: directory", "Skipped WIN\\: directory", "Skipped a/..: not a file name",
                           "Skipped ./.: not a file name", "Skipped LINK.TXT: link",
                           "Skipped FIFO.TXT: not a regular file", "Skipped SECRET.TXT: encrypted",
                           "Skipped other/read.me: read.me exists"}));
}

// Names Windows keeps for devices, or reads as a drive or a file's stream, or cuts short, would
// open a device or another file there: they are passed over on Windows, and are plain names elsewhere.
TEST_F(ZipComponentTest, NamesTheHostTreatsSpeciallyArePassedOver) {
  const Strings special = {"CON",   "nul.txt", "Com1.Dat", "LPT9",    "AUX .TXT", "A:B.TXT", "NAME.",       "NAME ",
                           "Q?.TXT", "A*.TXT",  "<A>.TXT",  "P|Q.TXT", "\"Q\".TXT", "C\x01.TXT", "COM0.TXT", "conout$.log"};
  std::vector<ZipMember> members;
  for (const std::string& name : special) members.push_back({name, "device"});
  // Begins like the device CON but is a plain name, so a check that compared only the first
  // letters would wrongly skip it.
  members.push_back({"CONSOLE.TXT", "plain"});
  WriteArchive(archive_, members);
  Extract({"*"});
#ifdef _WIN32
  Strings skipped;
  for (const std::string& name : special) skipped.push_back("Skipped " + name + ": not a file name");
  EXPECT_EQ(log_, skipped);
  EXPECT_EQ(ListTree(out_), Strings{"CONSOLE.TXT"});
#else
  EXPECT_EQ(log_, Strings{});
  // Elsewhere all 16 special names become files, and CONSOLE.TXT makes 17.
  EXPECT_EQ(ListTree(out_).size(), special.size() + 1);
#endif
  EXPECT_EQ(ReadFile(out_ + testing_support::OnHost("/CONSOLE.TXT")), "plain");
}

// Where the file system tells case apart, Keep.Txt and KEEP.TXT could both exist, so the component
// itself has to look for the name in any case. The log line gives the member's spelling, not that
// of the file on disk.
TEST_F(ZipComponentTest, NeverOverwritesAFileOfTheSameNameInAnyCase) {
  WriteFile(out_ + testing_support::OnHost("/Keep.Txt"), "old");
  WriteArchive(archive_, {{"KEEP.TXT", "new"}});
  Extract({"*.*"});
  EXPECT_EQ(ListTree(out_), Strings{"Keep.Txt"});
  EXPECT_EQ(ReadFile(out_ + testing_support::OnHost("/Keep.Txt")), "old");
  EXPECT_EQ(log_, Strings{"Skipped KEEP.TXT: KEEP.TXT exists"});
}

// Both names of the line are the member's DOS names, shown converted from code page 866.
TEST_F(ZipComponentTest, AMemberOfAnExistingNameIsLoggedInUtf8) {
  WriteFile(out_ + testing_support::OnHost("/") + host::HostNameOfDosName("\x84\x93\x81.TXT"), "old");
  WriteArchive(archive_, {{"dup/\x84\x93\x81.TXT", "new"}});
  Extract({"*.*"});
  EXPECT_EQ(log_, Strings{"Skipped dup/ДУБ.TXT: ДУБ.TXT exists"});
}

// These outcomes are shown through the observer and not raised; a ZipError would escape from
// Extract and fail the test. The file that is no zip ends with a local header's signature behind
// 70000 bytes of filler, which must not pass for an archive.
TEST_F(ZipComponentTest, ShowsWhenThereIsNothingToExtract) {
  struct Case {
    const char* what;
    std::function<void(const std::string&)> make;
    Strings shown;
  } cases[] = {
      {"missing archive", [](const std::string&) {}, {std::string(kNoZipFileSpecified)}},
      {"zero bytes", [](const std::string& p) { WriteFile(p, ""); }, {std::string(kNoValidZipEntries)}},
      {"not a zip", [](const std::string& p) { WriteFile(p, std::string(70000, 'x') + "PK\x03\x04"); },
       {std::string(kNoValidZipEntries)}},
      {"end record only", [](const std::string& p) { WriteArchive(p, {}); }, {std::string(kNoValidZipEntries)}},
  };
  // Only the missing archive's message has a second line, with the path that was looked for.
  cases[0].shown[0] += "\n" + archive_ + " was not found.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(archive_);
    messages_.clear();
    c.make(archive_);
    Extract({"*.*"});
    EXPECT_EQ(messages_, c.shown);
    EXPECT_TRUE(ListTree(out_).empty());
  }
}

// The file is written as kbase.zip while the fixture asks for KBASE.ZIP.
TEST_F(ZipComponentTest, FindsTheArchiveIgnoringCase) {
  WriteArchive(dir_.Sub("kbase.zip"), {{"MAIN.EXE", "exe"}});
  Extract({"*.*"});
  EXPECT_EQ(ListTree(out_), Strings{"MAIN.EXE"});
}

TEST_F(ZipComponentTest, RaisesForDamagedArchivesAndLeavesNothingBehind) {
#ifdef _WIN32
  GTEST_SKIP() << "the test rewrites an archive that the component still holds open, which Windows does not allow";
#else
  const std::string data(100000, 'a');
  // Each case spoils the bytes of a good archive with one member of 100000 letters. on_open tells
  // which call must raise: SetZipFilename when true, Extract when false.
  struct Case {
    const char* what;
    std::function<void(std::string&)> damage;
    std::string_view error;
    bool on_open;
  } cases[] = {
      {"cut inside the first header", [](std::string& z) { z.resize(10); }, kErrorReadingZip, true},
      {"cut inside member data", [](std::string& z) { z.resize(FindFirstMember(z).central / 2); }, kErrorReadingZip, true},
      {"cut inside the directory", [](std::string& z) { z.resize(FindFirstMember(z).central + 10); }, kErrorReadingZip, true},
      {"cut inside the end record", [](std::string& z) { z.pop_back(); }, kErrorReadingZip, true},
      {"headers disagree on the size",
       [](std::string& z) { Patch(z, FindFirstMember(z).local + testing_support::kLocalSize, 99, 4); }, kError2ReadingZip,
       true},
      {"bad CRC",
       [](std::string& z) {
         // Both headers get the same wrong CRC. Headers that disagree can be refused on opening,
         // as the size case above shows, and the check of the extracted data would then not be
         // reached.
         const auto at = FindFirstMember(z);
         Patch(z, at.local + testing_support::kLocalCrc, 0x12345678, 4);
         Patch(z, at.central + testing_support::kCentralCrc, 0x12345678, 4);
       },
       kError3ReadingZip, false},
      {"method that cannot be read (implode)",
       [](std::string& z) {
         // Opening does not judge the method: the archive opens, and the member is refused only
         // when it is extracted.
         const auto at = FindFirstMember(z);
         Patch(z, at.local + testing_support::kLocalMethod, 6, 2);
         Patch(z, at.central + testing_support::kCentralMethod, 6, 2);
       },
       kError4ReadingZip, false},
      {"inflates beyond its declared size",
       [](std::string& z) {
         // Both headers agree on 10 bytes while the data inflates to 100000, so the fault comes to
         // light only during extraction.
         const auto at = FindFirstMember(z);
         Patch(z, at.local + testing_support::kLocalSize, 10, 4);
         Patch(z, at.central + testing_support::kCentralSize, 10, 4);
       },
       kError5ReadingZip, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteArchive(archive_, {{"DATA.BIN", data}});
    std::string bytes = *ReadFile(archive_);
    c.damage(bytes);
    WriteFile(archive_, bytes);
    zipper_.FSpecArgs() = {"*.*"};
    zipper_.SetExtrBaseDir(out_);
    // Set between the two calls, so after an error it tells which of them raised it.
    bool opened = false;
    EXPECT_EQ(ErrorOf([&] {
                zipper_.SetZipFilename(archive_);
                opened = true;
                zipper_.Extract();
              }),
              c.error);
    EXPECT_EQ(opened, !c.on_open);
    EXPECT_TRUE(ListTree(out_).empty());
    EXPECT_TRUE(messages_.empty());
  }
#endif
}

// Members up to a size are inflated in one piece, larger ones streamed; stored and deflated ones,
// empty and several megabytes large, come out the same either way.
TEST_F(ZipComponentTest, WritesEveryMemberByteForByteWhateverItsSizeAndMethod) {
  std::string noise(300000, '\0');
  std::uint32_t state = 12345;
  for (char& c : noise) {
    // The product wraps at 32 bits. The top byte is used because the low bits of such a generator
    // repeat after short periods, which would let the noise compress.
    state = state * 1103515245 + 12345;
    c = static_cast<char>(state >> 24);
  }
  // Each line holds the length of the text before it, so no two are alike and a lost, repeated or
  // swapped piece would show.
  std::string text;
  while (text.size() < 3 * 1024 * 1024) text += "Line " + std::to_string(text.size()) + " of the large text\r\n";
  const std::vector<ZipMember> members = {{"EMPTY.TXT", ""},
                                          {"SMALL.TXT", text.substr(0, 5000)},
                                          {"STORED.BIN", noise, true},
                                          {"NOISE.BIN", noise},
                                          {"LARGE.TXT", text},
                                          {"LARGE.BIN", text, true},
                                          {"EXACT.TXT", text.substr(0, 1 << 20)}};
  WriteArchive(archive_, members);
  Extract({"*.*"});
  // Compared inside EXPECT_TRUE so that a failure prints the member's name and not megabytes of
  // contents.
  for (const ZipMember& member : members) EXPECT_TRUE(ReadFile(out_ + testing_support::OnHost("/" + std::string(member.name))) == member.contents) << member.name;
  EXPECT_TRUE(log_.empty());
}

TEST_F(ZipComponentTest, CannotOpenAnArchiveThatIsNoFile) {
  // A directory stands at the archive's path. The name is found, so this raises an error instead
  // of showing the message for a missing archive.
  MakeDirs(archive_);
  EXPECT_EQ(ErrorOf([&] { zipper_.SetZipFilename(archive_); }), "Cannot open file " + archive_);
}

TEST_F(ZipComponentTest, RefusesAMemberThatWouldNotFitTheFreeSpace) {
  // With 99 bytes free, the member of 99 bytes still fits and the one of 100 does not. The
  // provider answers 99 each time, so writing FITS.DAT does not lower the figure, and that file
  // stays after the error.
  WriteArchive(archive_, {{"FITS.DAT", std::string(99, 'f')}, {"BIG.DAT", std::string(100, 'b')}});
  host::SetFreeSpaceProvider([](std::string_view) { return std::optional<std::uint64_t>(99); });
  EXPECT_EQ(ErrorOf([&] { Extract({"*.*"}); }), kFatalDllError);
  EXPECT_EQ(ListTree(out_), Strings{"FITS.DAT"});
  EXPECT_EQ(log_, Strings{"Cannot extract BIG.DAT: 100 bytes needed, 99 bytes free in " + out_});
}

TEST_F(ZipComponentTest, AFailedWriteEndsTheExtractionAndRemovesThePartialFile) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no limit of a process's file size (RLIMIT_FSIZE) to make its writes fail as on a full disk";
#else
  // Written before the limit is set, so the limit bears on the extraction. The member's 200000
  // bytes are twice what a file may then hold.
  WriteArchive(archive_, {{"BIG.DAT", std::string(200000, 'b')}});
  // A file-size limit makes the write fail (EFBIG) the way a full disk would.
  testing_support::ScopedFileSizeLimit limit(100000);
  ASSERT_TRUE(limit.active());
  const std::string error = ErrorOf([&] { Extract({"*.*"}); });
  // The limit holds for the whole process, so it is lifted before the checks, whose output may go
  // to a file.
  limit.Restore();
  EXPECT_EQ(error, kFatalDllError);
  EXPECT_TRUE(ListTree(out_).empty());
  EXPECT_EQ(log_, Strings{"Cannot write " + out_ + testing_support::OnHost("/BIG.DAT: File too large")});
#endif
}

TEST_F(ZipComponentTest, WritesNothingWithoutItsBaseDirectory) {
  WriteArchive(archive_, {{"MAIN.EXE", "exe"}});
  zipper_.FSpecArgs() = {"*.*"};
  zipper_.SetZipFilename(archive_);
  // A directory that does not exist is accepted here; Extract notices it, logs one line, raises
  // nothing and does not create it.
  zipper_.SetExtrBaseDir(dir_.Sub("GONE"));
  zipper_.Extract();
  EXPECT_EQ(ListTree(dir_.path()), (Strings{"KBASE.ZIP", "TMP1/"}));
  EXPECT_EQ(log_, Strings{"Cannot extract " + archive_ + ": " + dir_.Sub("GONE") + " is not a directory"});
}

}  // namespace
