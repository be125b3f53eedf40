#pragma once
// The run's own scratch directory for unpacking.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "installation/install_state.h"

/// Makes TempDir: SourceDir followed by "/TMP" (cut at 84 characters) and a tag from NextTag.
/// The directory is made under a name of this run's own ("TMP.<pid>.<start time>"), marked, and
/// only then renamed to a tagged name that nothing holds yet: while the name exists, further tags
/// are tried.
/// When nothing can be created under SourceDir, the system's temporary directory is used the
/// same way. Sets TempDir and TempDirCreated and returns true; false (TempDir empty,
/// TempDirCreated off) when no directory could be made.
bool CreateTempDir(InstallState& state, const std::function<std::string()>& next_tag);

/// The marker in TempDir that names the run owning it: its process id and the process's start
/// time, which tells a reused process id apart.
inline constexpr std::string_view kTempDirMarker = "setup.pid";

/// The marker's text for this process ("<pid> <start time>\n").
std::string OwnerMarkerText();

/// This process's start time as the marker gives it.
std::string OwnerStartTime();
/// True when Marker (a marker's text) names a process that is gone; a text that names none is not.
bool MarkerOwnerIsGone(std::string_view marker);

/// Removes a temporary directory of this run's: it is renamed to this run's own name
/// ("TMP.<pid>.<start time>") first, so that a removal that is itself killed leaves a name the
/// next run knows; then its files, its marker last, and the directory. False when it stays (under
/// its name).
bool RemoveTempDirectory(const std::string& directory);

/// Removes the temporary directories ("TMP*") in Parent that hold a marker naming a process that
/// is gone, and those still under the name of a run that is gone ("TMP.<pid>.<start time>"):
/// their files, then the directory. A directory without either, or whose process still runs, is
/// left alone. Returns the directories removed.
std::vector<std::string> RemoveAbandonedTempDirs(std::string_view parent);
/// The cancel path's clean-up: removes TempDir (RemoveTempDirectory), but only when this run
/// created it.
void ClearTempDir(InstallState& state);

/// What a run that did not complete says at its end.
inline constexpr std::string_view kInstallationAborted = "Installation aborted.";

/// The end of a run that did not complete: shows "Installation aborted." with Show, then clears
/// TempDir (ClearTempDir).
void AbortInstallation(InstallState& state, const std::function<void(std::string_view)>& show);
