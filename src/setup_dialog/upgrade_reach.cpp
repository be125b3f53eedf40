#include "setup_dialog/upgrade_reach.h"

#include <vector>

#include "controlfiles/update_script.h"
#include "host/host_path.h"
#include "zip/zip_archive.h"
#include "zip/zip_inspection.h"

namespace {

// Far beyond any update script or message-file header; a larger member is not read into memory.
constexpr std::uint64_t kMaxScriptSize = 16 << 20;

}  // namespace

std::optional<std::string> CheckUpgradeReach(std::string_view source_dir, const InstalledVersion& installed) {
  const std::string base_archive = host::Join(source_dir, "KBASE.ZIP");
  const std::optional<std::string> script = ReadArchiveMember(base_archive, "kelvane.upd", kMaxScriptSize);
  if (!script) return std::nullopt;
  // Only the header is needed; the member is read whole, so it is held to the same limit.
  if (const auto message_file = ReadArchiveMember(base_archive, "kelvane.msg", kMaxScriptSize)) {
    const InstalledVersion release = VersionOfMessageFile(*message_file);
    if (release.readable && release.version == installed.version) return std::nullopt;
  }
  std::vector<std::string> versions;
  if (UpdateScriptCarries(*script, installed.version, installed.is_alpha, versions)) return std::nullopt;

  std::string listed;
  for (const std::string& version : versions) listed += (listed.empty() ? "" : ", ") + version;
  return "The installation is of release " + installed.header +
         ", which the update script of this distribution cannot upgrade.\n" +
         (listed.empty() ? std::string("The script names no release to upgrade from.")
                         : "It upgrades from release " + listed + ".");
}
