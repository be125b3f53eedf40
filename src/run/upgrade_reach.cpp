#include "run/upgrade_reach.h"

#include <optional>
#include <vector>

#include "controlfiles/update_script.h"
#include "installation/distribution_archives.h"
#include "host/host_path.h"
#include "host/text_encoding.h"
#include "zip/zip_archive.h"
#include "zip/zip_inspection.h"

namespace {

// Far beyond any update script or message-file header; a larger member is not read into memory.
constexpr std::uint64_t kMaxScriptSize = 16 << 20;

std::optional<std::string> ReadUpdateScript(std::string_view source_dir) {
  return ReadArchiveMember(host::Join(source_dir, kBaseArchive), "kelvane.upd", kMaxScriptSize);
}

}  // namespace

bool CheckUpgradeReach(std::string_view source_dir, const InstalledVersion& installed, std::string& refusal) {
  const std::optional<std::string> script = ReadUpdateScript(source_dir);
  if (!script) return true;
  const std::string base_archive = host::Join(source_dir, kBaseArchive);
  // Only the header is needed; the member is read whole, so it is held to the same limit.
  if (const auto message_file = ReadArchiveMember(base_archive, "kelvane.msg", kMaxScriptSize)) {
    const InstalledVersion release = VersionOfMessageFile(*message_file);
    if (release.readable && release.version == installed.version) return true;
  }
  std::vector<std::string> versions;
  if (UpdateScriptCarries(*script, installed.version, installed.is_alpha, versions)) return true;

  std::string listed;
  // The header and the script's version lines are code page 866 text, shown as UTF-8.
  for (const std::string& version : versions) listed += (listed.empty() ? "" : ", ") + Cp866ToUtf8(version);
  refusal = "The installation is of release " + Cp866ToUtf8(installed.header) +
            ", which the update script of this distribution cannot upgrade.\n" +
            (listed.empty() ? std::string("The script names no release to upgrade from.")
                            : "It upgrades from release " + listed + ".");
  return false;
}

std::vector<std::string> ControlFilesTheUpgradeRewrites(std::string_view source_dir, const InstalledVersion& installed) {
  const std::optional<std::string> script = ReadUpdateScript(source_dir);
  if (!script) return {};
  return ControlFilesChanged(*script, installed.version, installed.is_alpha);
}
