// Arbitrary bytes as a distribution archive, through the ZIP layer and the member filter of every
// stage. Whatever the bytes, nothing is written outside the extraction directory, and every
// extracted entry is a regular file directly inside it.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz_scratch.h"
#include "platform/zip_archive.h"
#include "progress/member_filter.h"
#include "setup1/install_state.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = FreshScratchDirectory();
  const std::string archive = dir + "/KBASE.ZIP";
  const std::string extract = dir + "/TMP1";
  const std::string dest = dir + "/DEST";
  std::filesystem::create_directory(extract);
  std::filesystem::create_directory(dest);
  std::ofstream(archive, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

  ZipComponent zipper(ZipObserver{[](std::string_view) {}, [](std::string_view) {}, [] {}});
  try {
    zipper.SetZipFilename(archive);
    zipper.SetExtrBaseDir(extract);
    zipper.Extract();
  } catch (const ZipError&) {
  }

  std::size_t top_level = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    (void)entry;
    ++top_level;
  }
  if (top_level != 3) std::abort();
  if (!std::filesystem::is_empty(dest)) std::abort();

  InstallState state;
  state.DestDir = dest;
  for (const auto& entry : std::filesystem::directory_iterator(extract)) {
    if (!entry.is_regular_file() || entry.is_symlink()) std::abort();
    for (int stage = stMenus; stage <= stControl; ++stage) {
      for (bool upgrade : {false, true}) {
        state.Stage = static_cast<InstallStage>(stage);
        state.Upgrade = upgrade;
        BoundedString<80> name(entry.path().filename().string());
        FilterMember(name, state, kRegUpgradeList);
        if (name.size() > 80) std::abort();
      }
    }
  }
  return 0;
}
