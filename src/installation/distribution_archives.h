#pragma once
// The archives of a distribution: the five a run unpacks, and the four the Go checks ask for
// (a run goes on without the utilities).

#include <algorithm>
#include <array>
#include <string_view>

inline constexpr std::string_view kBaseArchive = "KBASE.ZIP";
inline constexpr std::string_view kMiscArchive = "KMISC.ZIP";
inline constexpr std::string_view kUtilArchive = "KUTIL.ZIP";
inline constexpr std::string_view kDocArchive = "KDOC.ZIP";
inline constexpr std::string_view kControlArchive = "KCTL.ZIP";

/// The update script, a member of the base archive: an upgrade places it in the destination, runs
/// it there and removes it.
inline constexpr std::string_view kUpdateScriptName = "kelvane.upd";

/// In the order the schedule first unpacks them.
inline constexpr std::array<std::string_view, 5> kDistributionArchives = {kBaseArchive, kMiscArchive, kUtilArchive,
                                                                          kDocArchive, kControlArchive};

/// In the order the Go checks name those missing.
inline constexpr std::array<std::string_view, 4> kRequiredArchives = {kBaseArchive, kControlArchive, kDocArchive,
                                                                      kMiscArchive};

/// True for an archive without which a run refuses to start.
inline bool IsRequiredArchive(std::string_view archive) {
  return std::find(kRequiredArchives.begin(), kRequiredArchives.end(), archive) != kRequiredArchives.end();
}
