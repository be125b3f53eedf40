/*
 * Checks how a board's version is read from the header text at the start of its message file. The
 * version is what stands before a marker, alpha, beta or gamma, and the result also tells whether
 * the file was readable and whether the marker was alpha. A readable file without a usable marker
 * gives an empty version, which callers must tell apart from an unreadable one.
 */
#include "controlfiles/installed_version.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "testing/message_file.h"
#include "testing/test_support.h"

namespace {

using testing_support::MakeDirs;
using testing_support::MessageFile;
using testing_support::ScopedTempDir;
using testing_support::WriteFile;

struct VersionCase {
  const char* name;
  std::string file;
  bool readable;
  std::string version;
  bool is_alpha;
};

// Alpha is looked for before beta wherever they stand, so "1.6beta1alpha" gives "1.6beta1". A
// marker has to end within 49 characters: 45 and the four of "beta" just fit, while 49 before it
// do not. In the handmade files the first byte is the header's length: 9 matches "1.61beta4", but
// 10 promises more than the 8 characters of "1.61beta".
const VersionCase kVersionCases[] = {
    {"beta", MessageFile("1.61beta4", "messages"), true, "1.61", false},
    {"alpha", MessageFile("1.60alpha2", "messages"), true, "1.60", true},
    {"alpha before beta wins", MessageFile("1.6beta1alpha", "messages"), true, "1.6beta1", true},
    {"gamma", MessageFile("2.0gamma", "messages"), true, "2.0", false},
    {"spaces before the marker stay", MessageFile("Release 1.60 beta 3", "messages"), true, "Release 1.60 ", false},
    {"no marker gives an empty version", MessageFile("Kelvane 1.60", "messages"), true, "", false},
    {"markers compare case-sensitively", MessageFile("1.60Alpha2", "messages"), true, "", false},
    {"marker at the start", MessageFile("beta", "messages"), true, "", false},
    {"marker beyond the 49th character", MessageFile(std::string(49, 'x') + "beta", "messages"), true, "", false},
    {"marker ending at the 49th character", MessageFile(std::string(45, 'x') + "beta", "messages"), true,
     std::string(45, 'x'), false},
    {"short file with a complete header", std::string("\x09") + "1.61beta4", true, "1.61", false},
    {"empty header", MessageFile("", "messages"), true, "", false},
    {"file ends inside the header", std::string("\x0a") + "1.61beta", false, "", false},
    {"long header cut off by the file's end", MessageFile(std::string(60, 'x'), "").substr(0, 55), false, "", false},
    {"empty file", "", false, "", false},
};

TEST(InstalledVersionTest, ReadsTheVersionFromTheHeader) {
  ScopedTempDir dir;
  for (const VersionCase& c : kVersionCases) {
    WriteFile(dir.Sub("KELVANE.MSG"), c.file);
    const InstalledVersion got = ReadInstalledVersion(dir.path());
    EXPECT_EQ(got.readable, c.readable) << c.name;
    EXPECT_EQ(got.version, c.version) << c.name;
    EXPECT_EQ(got.is_alpha, c.is_alpha) << c.name;
  }
}

TEST(InstalledVersionTest, MissingOrSpecialMessageFileIsNotReadable) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows has no named pipes in the file system (mkfifo)";
#else
  ScopedTempDir dir;
  // A directory bearing the message file's name, which exists but cannot be read as one.
  MakeDirs(dir.Sub("dir/kelvane.msg"));
  MakeDirs(dir.Sub("pipe"));
  ASSERT_EQ(mkfifo(dir.Sub("pipe/kelvane.msg").c_str(), 0600), 0);
  // The first path holds only the two subdirectories and no message file, and it ends with a
  // separator, which must do no harm.
  for (const std::string& directory : {dir.path() + testing_support::OnHost("/"), dir.Sub("dir"), dir.Sub("pipe"), dir.Sub("missing")}) {
    const InstalledVersion got = ReadInstalledVersion(directory);
    EXPECT_FALSE(got.readable) << directory;
    EXPECT_EQ(got.version, "") << directory;
    EXPECT_FALSE(got.is_alpha) << directory;
  }
#endif
}

}  // namespace
