// Arbitrary bytes as a distribution archive, through the ZIP layer and the member filter of every
// stage. Whatever the bytes, and whether the extraction ends normally or with ZipError:
// - nothing is written outside the extraction directory (which lies three levels down, so that
//   names climbing out of it would land in a directory that is checked);
// - every extracted entry is a regular file directly inside it, holding exactly the data of a
//   member of that base name as libzip reads it (no partial file stays behind);
// - the member filter keeps names within their 80 characters.
#include <zip.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_scratch.h"
#include "installation/install_state.h"
#include "zip/zip_archive.h"
#include "progress/member_filter.h"

namespace {

namespace fs = std::filesystem;

std::size_t EntryCount(const std::string& directory) {
  std::size_t count = 0;
  for (const auto& entry : fs::directory_iterator(directory)) {
    (void)entry;
    ++count;
  }
  return count;
}

std::string BaseName(std::string stored) {
  while (!stored.empty() && (stored.back() == '/' || stored.back() == '\\')) stored.pop_back();
  const auto cut = stored.find_last_of("/\\");
  return cut == std::string::npos ? stored : stored.substr(cut + 1);
}

// The data of every member that libzip reads completely, by base name.
std::vector<std::pair<std::string, std::string>> ReadableMembers(const std::string& archive) {
  std::vector<std::pair<std::string, std::string>> members;
  int error = 0;
  zip_t* zip = zip_open(archive.c_str(), ZIP_RDONLY, &error);
  if (!zip) return members;
  const zip_int64_t count = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < count; ++i) {
    const char* name = zip_get_name(zip, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_RAW);
    zip_file_t* file = name ? zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0) : nullptr;
    if (!file) continue;
    std::string data;
    char buffer[4096];
    zip_int64_t got;
    while ((got = zip_fread(file, buffer, sizeof buffer)) > 0) data.append(buffer, static_cast<std::size_t>(got));
    if (zip_fclose(file) == 0 && got == 0) members.emplace_back(BaseName(name), std::move(data));
  }
  zip_discard(zip);
  return members;
}

bool IsMemberData(const std::vector<std::pair<std::string, std::string>>& members, const std::string& name,
                  const std::string& data) {
  for (const auto& [member_name, member_data] : members) {
    if (member_name == name && member_data == data) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = FreshScratchDirectory();
  const std::string archive = dir + "/KBASE.ZIP";
  const std::string extract = dir + "/OUT/IN/TMP1";
  const std::string dest = dir + "/DEST";
  fs::create_directories(extract);
  fs::create_directory(dest);
  WriteScratchFile(archive, std::string(reinterpret_cast<const char*>(data), size));

  ZipComponent zipper(ZipObserver{[](std::string_view) {}, [](std::string_view) {}, [] {}});
  try {
    zipper.FSpecArgs() = {"*"};
    zipper.SetZipFilename(archive);
    zipper.SetExtrBaseDir(extract);
    zipper.Extract();
  } catch (const ZipError&) {
  }

  if (EntryCount(dir) != 3 || EntryCount(dir + "/OUT") != 1 || EntryCount(dir + "/OUT/IN") != 1) std::abort();
  if (!fs::is_empty(dest)) std::abort();

  const auto members = ReadableMembers(archive);
  InstallState state;
  state.DestDir = dest;
  for (const auto& entry : fs::directory_iterator(extract)) {
    if (!entry.is_regular_file() || entry.is_symlink()) std::abort();
    const std::string name = entry.path().filename().string();
    if (!IsMemberData(members, name, ReadScratchFile(entry.path().string()))) std::abort();
    for (int stage = stMenus; stage <= stControl; ++stage) {
      for (bool upgrade : {false, true}) {
        state.Stage = static_cast<InstallStage>(stage);
        state.Upgrade = upgrade;
        BoundedString<80> member(name);
        FilterMember(member, state, kRegUpgradeList);
        if (member.size() > 80) std::abort();
      }
    }
  }
  return 0;
}
