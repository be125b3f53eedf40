// Installs, new and upgrade, from distributions in which one archive is malformed. Whatever the
// archive holds, the run shows what was wrong on standard error with the matching exit status,
// writes nothing outside its temporary directory and the installed tree, leaves the control files
// of an existing installation byte for byte as they were, and removes its temporary directory.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "testing/reliability_site.h"

namespace {

using reliability::Distribution;
using reliability::Site;
using testing_support::FindFirstMember;
using testing_support::Patch;

enum class Mode { kNewInstallation, kUpgrade };

// Applies the reflected CRC-32 polynomial of the ZIP format one bit at a time. The mask 0 - (crc &
// 1) is all ones when the low bit is set and zero otherwise, which makes the xor conditional
// without a branch. The cast keeps a negative char from being sign-extended into the upper bits.
std::uint32_t Crc32(std::string_view data) {
  std::uint32_t crc = 0xFFFFFFFF;
  for (char c : data) {
    crc ^= static_cast<unsigned char>(c);
    for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320 & (0 - (crc & 1)));
  }
  return ~crc;
}

// Writes the low bytes in little-endian order, as ZIP fields are laid out: 0x0001 at width 2
// becomes 01 00. Higher bytes are dropped silently, and width must not exceed 8, since a shift by
// 64 bits is undefined.
void Append(std::string& bytes, std::uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes += static_cast<char>(value >> (8 * i));
}

// An archive of one stored member holding one byte whose headers declare Declared bytes (through
// the ZIP64 extra field, as an archive made by any tool for a member that large would).
std::string ArchiveDeclaring(const std::string& name, std::uint64_t declared) {
  const std::string data = "x";
  // The extra field holds its id 1, the length 16 of what follows, then the uncompressed and the
  // compressed size at 8 bytes each. Only the first is false; the compressed size is the true 1.
  const auto zip64_extra = [&] {
    std::string extra;
    Append(extra, 0x0001, 2);
    Append(extra, 16, 2);
    Append(extra, declared, 8);
    Append(extra, data.size(), 8);
    return extra;
  }();
  std::string bytes;
  Append(bytes, 0x04034b50, 4);
  for (std::uint64_t field : {45, 0, 0, 0, 0}) Append(bytes, field, 2);  // version, flags, stored, time, date
  Append(bytes, Crc32(data), 4);
  // All ones in both 32-bit size fields sends the reader to the ZIP64 extra field for the numbers.
  Append(bytes, 0xFFFFFFFF, 4);
  Append(bytes, 0xFFFFFFFF, 4);
  Append(bytes, name.size(), 2);
  Append(bytes, zip64_extra.size(), 2);
  bytes += name + zip64_extra + data;

  const std::size_t central = bytes.size();
  Append(bytes, 0x02014b50, 4);
  // made by, needed, flags, method, time, date
  for (std::uint64_t field : {45, 45, 0, 0, 0, 0}) Append(bytes, field, 2);
  Append(bytes, Crc32(data), 4);
  Append(bytes, 0xFFFFFFFF, 4);
  Append(bytes, 0xFFFFFFFF, 4);
  Append(bytes, name.size(), 2);
  Append(bytes, zip64_extra.size(), 2);
  for (std::uint64_t field : {0, 0, 0}) Append(bytes, field, 2);  // comment, disk, internal attributes
  Append(bytes, 0, 4);                                              // external attributes
  // Zero, because the single member's local header opens the archive.
  Append(bytes, 0, 4);                                              // local header offset
  bytes += name + zip64_extra;
  const std::size_t central_size = bytes.size() - central;

  Append(bytes, 0x06054b50, 4);
  for (std::uint64_t field : {0, 0, 1, 1}) Append(bytes, field, 2);
  Append(bytes, central_size, 4);
  Append(bytes, central, 4);
  Append(bytes, 0, 2);
  return bytes;
}

// One row of the table. The add function works on the member list before the archive is written,
// damage on its bytes afterwards; a row leaves the one it does not need empty, and the test skips
// an empty function.
struct MalformedCase {
  std::string name;
  /// Changes the members of the malformed archive; Ext is the extension its stage extracts
  /// ("EXE" in KBASE.ZIP, "CT1" in KCTL.ZIP) and Root the site's directory.
  std::function<void(std::vector<ZipMember>& members, const std::string& ext, const std::string& root)> add;
  /// Changes the bytes of the written archive (its first member is the one to damage).
  std::function<void(std::string& bytes, const std::string& ext)> damage;
  // In the table 3 goes with runs that end in the abort text, 4 with runs that report a problem
  // without it, and 0 with a silent run.
  int exit_status;
  /// Standard error as an ECMAScript pattern; "{archive}" stands for the archive's name.
  std::string err;
  /// The base name of a member that is installed in spite of its stored path ("" for none).
  std::string installed_stem;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case's name in place
// of a dump of the object's bytes.
void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.name; }

const std::string kAborted = R"(Installation aborted\.\n)";
const std::string kFlattened =
    R"(\{archive\}: 1 member whose stored path leads outside was extracted under its file name alone\.\n)";
const std::string kNotExtracted = R"(\{archive\}: 1 member was not extracted \(see the run log\)\.\n)";

const std::string kAddedContents = "an added member";

void AddNamed(std::vector<ZipMember>& members, const std::string& name) { members.push_back({name, kAddedContents}); }

const MalformedCase kCases[] = {
    {"ParentPath", [](auto& m, auto& ext, auto&) { AddNamed(m, "../ESCAPE." + ext); }, {}, 4, kFlattened, "ESCAPE"},
    {"AbsolutePath", [](auto& m, auto& ext, auto& root) { AddNamed(m, root + testing_support::OnHost("/ABSOLUTE.") + ext); }, {}, 4, kFlattened,
     "ABSOLUTE"},
    {"DosParentPath", [](auto& m, auto& ext, auto&) { AddNamed(m, "..\\DOSUP." + ext); }, {}, 4, kFlattened, "DOSUP"},
    {"DrivePath", [](auto& m, auto& ext, auto&) { AddNamed(m, "C:\\DRIVE." + ext); }, {}, 4, kFlattened, "DRIVE"},
    {"SymbolicLink",
     [](auto& m, auto& ext, auto& root) { m.push_back({"LINK." + ext, root + testing_support::OnHost("/dest/TARGET"), false, testing_support::kUnixLink | 0777}); },
     {}, 4, kNotExtracted, ""},
    {"DirectoryMembers",
     [](auto& m, auto& ext, auto&) {
       m.push_back({"DOCS/", ""});
       m.push_back({"SUB." + ext + "/", ""});
       m.push_back({"DOCS/NESTED/", ""});
     },
     {}, 0, "", ""},
    {"NamesDifferingInCase",
     [](auto& m, auto& ext, auto&) {
       AddNamed(m, "TWIN." + ext);
       AddNamed(m, "twin." + ext);
     },
     {}, 4, kNotExtracted, ""},
    {"EncryptedMember", [](auto& m, auto& ext, auto&) { m.push_back({"SECRET." + ext, "secret", false, 0, "pw"}); }, {},
     4, kNotExtracted, ""},
    {"CutInsideTheLocalHeader", {}, [](std::string& z, auto&) { z.resize(FindFirstMember(z).local + 10); }, 3,
     R"(Error reading Zip File\n)" + kAborted, ""},
    {"CutInsideMemberData", {}, [](std::string& z, auto&) { z.resize(FindFirstMember(z).central / 2); }, 3,
     R"(Error reading Zip File\n)" + kAborted, ""},
    {"CutInsideTheCentralDirectory", {}, [](std::string& z, auto&) { z.resize(FindFirstMember(z).central + 20); }, 3,
     R"(Error reading Zip File\n)" + kAborted, ""},
    {"BadCrc", {},
     [](std::string& z, auto&) {
       const auto at = FindFirstMember(z);
       Patch(z, at.local + testing_support::kLocalCrc, 0xDEADBEEF, 4);
       Patch(z, at.central + testing_support::kCentralCrc, 0xDEADBEEF, 4);
     },
     3, R"(Error 3 reading Zip file\n\{archive\}: [^\n]+: CRC error\n)" + kAborted, ""},
    {"UnsupportedMethod", {},
     [](std::string& z, auto&) {
       const auto at = FindFirstMember(z);
       Patch(z, at.local + testing_support::kLocalMethod, 6, 2);  // implode
       Patch(z, at.central + testing_support::kCentralMethod, 6, 2);
     },
     3, R"(Error 4 reading Zip file\n\{archive\}: [^\n]+: Compression method not supported\n)" + kAborted, ""},
    {"InflatesBeyondItsDeclaredSize", {},
     [](std::string& z, auto&) {
       const auto at = FindFirstMember(z);
       Patch(z, at.local + testing_support::kLocalSize, 100, 4);
       Patch(z, at.central + testing_support::kCentralSize, 100, 4);
     },
     3, R"(Error 5 reading Zip file\n\{archive\}: [^\n]+: larger than its declared size\n)" + kAborted, ""},
    // The archive's directory declares the member, so Go refuses it before anything is touched.
    {"DeclaredSizeBeyondTheFreeSpace", {},
     [](std::string& z, auto& ext) { z = ArchiveDeclaring("HUGE." + ext, std::uint64_t(1) << 50); }, 1,
     R"(There is not enough disk space for this installation on this drive\.\n)"
     R"(1125899906\d{6} bytes are needed, \d+ bytes are free( \(the files the upgrade replaces stay in its backup\))?\.\n)",
     ""},
    {"NotAZipFile", {}, [](std::string& z, auto&) { z = std::string(5000, 'x'); }, 4,
     R"(No valid zip entries found\n)", ""},
    {"ZeroBytes", {}, [](std::string& z, auto&) { z.clear(); }, 4, R"(No valid zip entries found\n)", ""},
};

std::string WithArchive(std::string pattern, const std::string& archive) {
  std::string quoted;
  for (char c : archive) quoted += c == '.' ? std::string("\\.") : std::string(1, c);
  const std::string placeholder = R"(\{archive\})";
  for (std::size_t at; (at = pattern.find(placeholder)) != std::string::npos;)
    pattern.replace(at, placeholder.size(), quoted);
  return pattern;
}

using Param = std::tuple<MalformedCase, std::string, Mode>;

class MalformedArchiveTest : public testing::TestWithParam<Param> {};

TEST_P(MalformedArchiveTest, ShowsWhatIsWrongAndKeepsWhatTheUserOwns) {
  const auto& [c, archive, mode] = GetParam();
  const std::string ext = archive == "KCTL.ZIP" ? "CT1" : "EXE";
  Site site;
  const Distribution release = reliability::Release("1.61");
  // An upgrade needs something to upgrade, so the same release is first installed from an
  // undamaged distribution. If that fails, the assertion ends the test, since the later checks
  // would mean nothing.
  if (mode == Mode::kUpgrade) {
    reliability::WriteDistribution(site.Sub("clean"), release);
    ASSERT_EQ(site.Run(SETUP_BINARY, site.UnattendedArgs("clean", "dest", false)).exit_status, 0);
  }
  Distribution malformed = release;
  if (c.add) c.add(malformed[archive], ext, site.root());
  reliability::WriteDistribution(site.Sub("dist"), malformed);
  // Offsets inside the archive exist only once it is written, so the file is read back, edited in
  // memory and written over.
  if (c.damage) {
    std::string bytes = *testing_support::ReadFile(site.Sub("dist/" + archive));
    c.damage(bytes, ext);
    testing_support::WriteFile(site.Sub("dist/" + archive), bytes);
  }
  const auto control_files = reliability::ControlFiles(site.Sub("dest"));
  // The snapshot already contains the distributions, and entries under dest are dropped because
  // the run may change those. Whatever differs afterwards was written or left elsewhere by the
  // run.
  auto outside_before = testing_support::Snapshot(site.root());
  std::erase_if(outside_before, [](const auto& entry) { return entry.first.starts_with("dest/"); });

  const auto result = site.Run(SETUP_BINARY, site.UnattendedArgs("dist", "dest", mode == Mode::kUpgrade));

  EXPECT_EQ(result.exit_status, c.exit_status) << result.err;
  // regex_match has to cover the whole of standard error, so an extra line fails the test and an
  // empty pattern demands silence.
  EXPECT_TRUE(std::regex_match(result.err, std::regex(WithArchive(c.err, archive)))) << result.err;
  auto outside_after = testing_support::Snapshot(site.root());
  std::erase_if(outside_after, [](const auto& entry) { return entry.first.starts_with("dest/"); });
  EXPECT_EQ(outside_after, outside_before) << "written outside the destination, or TempDir left";
  EXPECT_EQ(reliability::StrayEntries(site.Sub("dest")), std::vector<std::string>{});
  for (const char* temporary : {"dest/kelctl.$$$", "dest/install.tmp"})
    EXPECT_FALSE(std::filesystem::exists(site.Sub(temporary))) << temporary;
  const auto control_files_after = reliability::ControlFiles(site.Sub("dest"));
  // Goes by the names present before the run: a file that vanished or changed fails, while one
  // added by the run does not.
  for (const auto& [name, contents] : control_files) {
    const auto after = control_files_after.find(name);
    EXPECT_TRUE(after != control_files_after.end() && after->second == contents) << name << " changed";
  }
  if (!c.installed_stem.empty()) {
    // A CT1 member is installed as .CTL, so ESCAPE.CT1 from KCTL.ZIP is looked for as
    // dest/ESCAPE.CTL.
    const std::string installed = c.installed_stem + (ext == "CT1" ? ".CTL" : ".EXE");
    EXPECT_EQ(testing_support::ReadFile(site.Sub("dest/" + installed)), kAddedContents) << installed;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Archives, MalformedArchiveTest,
    testing::Combine(testing::ValuesIn(kCases), testing::Values("KBASE.ZIP", "KCTL.ZIP"),
                     testing::Values(Mode::kNewInstallation, Mode::kUpgrade)),
    [](const testing::TestParamInfo<Param>& info) {
      // The name is cut at the dot because test names may hold only letters, digits and
      // underscores, as in BadCrc_KBASE_Upgrade.
      const std::string& archive = std::get<1>(info.param);
      return std::get<0>(info.param).name + "_" + archive.substr(0, archive.find('.')) +
             (std::get<2>(info.param) == Mode::kUpgrade ? "_Upgrade" : "_NewInstallation");
    });

}  // namespace
