/*
 * Turns the given directories into a list of distributions, looking one level down where a
 * directory holds none itself.
 */
#include "distribution_check/earlier_releases.h"

#include <algorithm>

#include "host/file_system.h"
#include "host/host_path.h"
#include "installation/distribution_archives.h"
#include "support/file_utils.h"

namespace {

bool HoldsDistribution(const std::string& directory) { return FileFound(host::Join(directory, kBaseArchive)); }

}  // namespace

std::vector<std::string> EarlierReleases(const std::vector<std::string>& given) {
  std::vector<std::string> releases;
  const auto add = [&releases](const std::string& directory) {
    // Paths are compared as they are spelled, and the first occurrence keeps its place.
    if (std::find(releases.begin(), releases.end(), directory) == releases.end()) releases.push_back(directory);
  };
  for (const std::string& directory : given) {
    std::vector<std::string> inside;
    if (!HoldsDistribution(directory)) {
      for (const host::DirEntry& entry : host::ListMatching(host::Join(directory, "*"), host::ListDirectories::kInclude))
        if (entry.is_directory && HoldsDistribution(host::Join(directory, entry.name))) inside.push_back(host::Join(directory, entry.name));
    }
    // Nothing was gathered either because the directory is itself a distribution or because no
    // subdirectory is one; both keep the given path.
    if (inside.empty()) add(directory);
    for (const std::string& release : inside) add(release);
  }
  return releases;
}
