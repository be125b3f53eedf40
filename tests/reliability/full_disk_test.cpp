// Installations and an upgrade on file systems that fill up during the run (a small tmpfs the
// test mounts, under wine for the Windows build; skipped where it cannot mount). The run ends with
// a message saying what did not fit, no control file is left half-written, no temporary file
// stays, and every file of the destination is either as it was before or as a run with room would
// have made it.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "testing/reliability_site.h"
#include "testing/small_file_system.h"

namespace {

namespace fs = std::filesystem;
using reliability::Site;
using testing_support::ProgramResult;
using testing_support::SmallFileSystem;

constexpr std::uint64_t kMiB = 1024 * 1024;

#define MOUNT_OR_SKIP(small)                                                      \
  if (!(small).mounted()) GTEST_SKIP() << "cannot mount a tmpfs: " << (small).error()

// The run's temporary directory, in the separators of the host the program runs on.
#ifdef _WIN32
constexpr char kTemporaryDirectoryPattern[] = R"(\S+\\TMP\d+)";
#else
constexpr char kTemporaryDirectoryPattern[] = R"(\S+/TMP\d+)";
#endif

// Lines of about 48 bytes, so that Bytes of them make a control file of that size.
int AreasFor(std::uint64_t bytes) { return static_cast<int>(bytes / 48); }
// Counts on about 28 bytes a line and rounds down: 2.5 MiB is 2621440 bytes, which gives 93622
// lines.
int ProgramLinesFor(std::uint64_t bytes) { return static_cast<int>(bytes / 28); }

std::vector<std::string> TemporaryFilesIn(const std::string& dest) {
  std::vector<std::string> left;
  if (!fs::exists(dest)) return left;
  for (const std::string& path : testing_support::ListTree(dest)) {
    const std::string name = fs::path(path).filename().string();
    if (name == "kelctl.$$$" || name == "install.tmp" || name.starts_with(".copy.")) left.push_back(path);
  }
  return left;
}

// Every file of Dest is as it was Before or as the run with room made it (Reference), and none
// of Before is gone.
void ExpectOldOrNew(const std::string& dest, const std::map<std::string, std::string>& before,
                    const std::map<std::string, std::string>& reference) {
  const auto after = testing_support::Snapshot(dest);
  // This pass catches cut or mixed contents. A file of the reference that never arrived is
  // accepted, since the run stopped early; with an empty before, each file present has to equal
  // the reference.
  for (const auto& [path, contents] : after) {
    const auto old = before.find(path);
    const auto fresh = reference.find(path);
    const bool is_old = old != before.end() && old->second == contents;
    const bool is_new = fresh != reference.end() && fresh->second == contents;
    EXPECT_TRUE(is_old || is_new) << path << " is neither the old nor the new file";
  }
  for (const auto& [path, contents] : before) EXPECT_TRUE(after.count(path)) << path << " is gone";
}

bool LogHas(const ProgramResult& result, const std::string& pattern) {
  return std::regex_search(result.out, std::regex(pattern));
}

TEST(FullDiskTest, NewInstallationWhoseControlFileCannotBeRewritten) {
  Site site;
  SmallFileSystem small(site.Sub("small"), 4 * kMiB);
  MOUNT_OR_SKIP(small);
  auto release = reliability::Release("1.61", AreasFor(1 * kMiB));
  release["KBASE.ZIP"][0].contents = reliability::ProgramText("1.61", ProgramLinesFor(2 * kMiB + kMiB / 2));
  reliability::WriteDistribution(site.Sub("dist"), release);
  ASSERT_EQ(site.Run(SETUP_BINARY, site.UnattendedArgs("dist", "reference", false)).exit_status, 0);

  const auto result = site.Run(SETUP_BINARY, site.UnattendedArgs("dist", "small/dest", false));

  EXPECT_EQ(result.exit_status, 3);
  EXPECT_EQ(result.err, "kelvane.ctl was not changed: cannot write kelctl.$$$: No space left on device\n"
                        "Installation aborted.\n");
  EXPECT_TRUE(LogHas(result, "kelvane.ctl was not changed: cannot write kelctl.\\$\\$\\$: No space left on device"))
      << result.out;
  const std::string installed_control = *testing_support::ReadFile(site.Sub("small/dest/KELVANE.CTL"));
  EXPECT_EQ(installed_control, release["KCTL.ZIP"][0].contents) << "the control file as unpacked, whole";
  EXPECT_EQ(TemporaryFilesIn(site.Sub("small/dest")), std::vector<std::string>{});
  auto reference = testing_support::Snapshot(site.Sub("reference"));
  reference["KELVANE.CTL"] = installed_control;
  reference.erase("setup.sel");  // the languages are recorded only by a completed run
  ExpectOldOrNew(site.Sub("small/dest"), {}, reference);
  EXPECT_EQ(testing_support::Snapshot(site.Sub("small/dest")).size(), reference.size()) << "every member was placed";
}

TEST(FullDiskTest, NewInstallationWhoseMemberDoesNotFitTheDestination) {
  Site site;
  SmallFileSystem small(site.Sub("small"), 4 * kMiB);
  MOUNT_OR_SKIP(small);
  auto release = reliability::Release("1.61");
  release["KUTIL.ZIP"][0].contents = reliability::ProgramText("1.61", ProgramLinesFor(5 * kMiB));
  reliability::WriteDistribution(site.Sub("dist"), release);
  ASSERT_EQ(site.Run(SETUP_BINARY, site.UnattendedArgs("dist", "reference", false)).exit_status, 0);

  const auto result = site.Run(SETUP_BINARY, site.UnattendedArgs("dist", "small/dest", false));

  // The archives' directories tell Go what the run would place; it refuses before unpacking.
  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(std::regex_match(result.err, std::regex("There is not enough disk space for this installation on this "
                                                      "drive\\.\n\\d+ bytes are needed, \\d+ bytes are free\\.\n")))
      << result.err;
  EXPECT_EQ(testing_support::ListTree(site.Sub("small/dest")), std::vector<std::string>{});
  EXPECT_EQ(testing_support::TempDirsLeftIn(site.Sub("dist")), std::vector<std::string>{});
}

// A thousand members of a few bytes each take a thousand blocks, not a few kilobytes: Go counts
// what the disk counts and refuses before anything is unpacked.
TEST(FullDiskTest, ManySmallMembersAreCountedAsTheBlocksTheyTake) {
  Site site;
  SmallFileSystem small(site.Sub("small"), 3328 * 1024);  // above the fixed minimum of free space
  MOUNT_OR_SKIP(small);
  auto release = reliability::Release("1.61");
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "T%04d.EXE", i);
    release["KUTIL.ZIP"].push_back({name, "tool " + std::to_string(i)});
  }
  reliability::WriteDistribution(site.Sub("dist"), release);
  testing_support::MakeDirs(site.Sub("small/dest"));

  std::vector<std::string> dry_run = site.UnattendedArgs("dist", "small/dest", false);
  dry_run.push_back("--dry-run");
  const auto preview = site.Run(SETUP_BINARY, dry_run);
  const auto result = site.Run(SETUP_BINARY, site.UnattendedArgs("dist", "small/dest", false));

  EXPECT_EQ(result.exit_status, 1) << result.err;
  const std::regex refusal("There is not enough disk space for this installation on this drive\\.\n(\\d+) bytes are needed, "
                           "\\d+ bytes are free\\.\n");
  std::smatch needed;
  ASSERT_TRUE(std::regex_match(result.err, needed, refusal)) << result.err;
  EXPECT_GE(std::stoull(needed[1].str()), 1000u * 4096) << "the blocks of a tmpfs are pages";
  EXPECT_EQ(testing_support::ListTree(site.Sub("small/dest")), std::vector<std::string>{});
  EXPECT_EQ(testing_support::TempDirsLeftIn(site.Sub("dist")), std::vector<std::string>{});
  // The preview shows the same figure and refuses as the run does.
  EXPECT_EQ(preview.exit_status, 1);
  EXPECT_EQ(preview.err, result.err);
}

// The new program fits in place of the old one, but the backup keeps the old one and the control
// files the script rewrites: the upgrade would fill the disk half-way, so it is refused untouched.
TEST(FullDiskTest, UpgradeWithoutRoomForWhatItsBackupKeepsIsRefusedUntouched) {
  Site site;
  SmallFileSystem small(site.Sub("small"), 5 * kMiB);
  MOUNT_OR_SKIP(small);
  const int areas = AreasFor(1 * kMiB);
  reliability::WriteDistribution(site.Sub("dist150"), reliability::Release("1.50", areas));
  auto release161 = reliability::Release("1.61", areas);
  release161["KBASE.ZIP"][0].contents = reliability::ProgramText("1.61", ProgramLinesFor(3 * kMiB + kMiB / 2));
  reliability::WriteDistribution(site.Sub("dist161"), release161);
  ASSERT_EQ(site.Run(SETUP_BINARY, site.UnattendedArgs("dist150", "small/dest", false)).exit_status, 0);
  const auto before = testing_support::Snapshot(site.Sub("small/dest"));

  const auto result = site.Run(SETUP_BINARY, site.UnattendedArgs("dist161", "small/dest", true));

  EXPECT_EQ(result.exit_status, 1);
  EXPECT_TRUE(result.err.starts_with("There is not enough disk space for this installation on this drive.\n")) << result.err;
  EXPECT_TRUE(result.err.ends_with(" bytes are free (the files the upgrade replaces stay in its backup).\n")) << result.err;
  EXPECT_EQ(testing_support::Snapshot(site.Sub("small/dest")), before);
  EXPECT_EQ(TemporaryFilesIn(site.Sub("small/dest")), std::vector<std::string>{});
}

TEST(FullDiskTest, ExtractionRefusesAMemberLargerThanTheFreeSpace) {
  Site site;
  SmallFileSystem small(site.Sub("small"), 4 * kMiB);
  MOUNT_OR_SKIP(small);
  auto release = reliability::Release("1.61");
  release["KDOC.ZIP"][0].contents = reliability::ProgramText("1.61", ProgramLinesFor(5 * kMiB));
  reliability::WriteDistribution(site.Sub("small/dist"), release);

  const auto result = site.Run(SETUP_BINARY, site.UnattendedArgs("small/dist", "dest", false));

  EXPECT_EQ(result.exit_status, 3);
  const std::regex expected(R"(Cannot extract GUIDE\.DO1: \d+ bytes needed, \d+ bytes free in )" +
                            std::string(kTemporaryDirectoryPattern) +
                            R"(\nFatal DLL Error: abort exception\nInstallation aborted\.\n)");
  EXPECT_TRUE(std::regex_match(result.err, expected)) << result.err;
  EXPECT_EQ(testing_support::TempDirsLeftIn(site.Sub("small/dist")), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(site.Sub("dest/DOC/GUIDE.DOC")));
  EXPECT_FALSE(fs::exists(site.Sub("dest/KELVANE.CTL")));
}

}  // namespace
