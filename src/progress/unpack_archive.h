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
/// that was current on entry (with its log line) and removes every extracted file from TempDir.
/// ZipError from the component passes through to the caller.
void UnpackArchive(std::string_view archive_name, UnpackContext& context);
