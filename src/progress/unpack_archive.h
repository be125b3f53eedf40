#pragma once
// Turns one distribution archive into installed files for the current stage.

#include <string_view>

#include "platform/zip_archive.h"
#include "progress/run_view.h"
#include "progress/upgrade_list.h"
#include "setup1/install_state.h"

struct UnpackContext {
  InstallState& state;
  RunView& view;
  ZipComponent& zipper;
  UpgradeList upgrade_list;
};

/// Extracts the stage's members of the archive (found in SourceDir) into TempDir, then walks the
/// extracted files: moves the gauge, asks FilterMember, places each kept file into the directory
/// that was current on entry under its installed name (replacing a file of that name, found
/// ignoring case; the log line is the target path cut at 255) and removes every extracted file
/// from TempDir. ZipError from the component passes through to the caller, before the archive's
/// log line when the archive cannot be opened.
void UnpackArchive(std::string_view archive_name, UnpackContext& context);
