#pragma once
// The run's own scratch directory for unpacking.

#include <functional>
#include <string>

#include "installation/install_state.h"

/// Makes TempDir: SourceDir followed by "/TMP" (cut at 84 characters) and a tag from NextTag.
/// Only a directory this call creates is taken: while the name exists, further tags are tried.
/// When nothing can be created under SourceDir, the system's temporary directory is used the
/// same way. Sets TempDir and TempDirCreated and returns true; false (TempDir empty,
/// TempDirCreated off) when no directory could be made.
bool CreateTempDir(InstallState& state, const std::function<std::string()>& next_tag);

/// The cancel path's clean-up: deletes the files of TempDir (never directories) and removes
/// it, but only when this run created it.
void ClearTempDir(InstallState& state);
