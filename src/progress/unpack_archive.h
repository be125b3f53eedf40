#pragma once
// Turns one distribution archive into installed files for the current stage.

#include <stdexcept>
#include <string>
#include <string_view>

#include "installation/install_state.h"
#include "zip/zip_archive.h"
#include "progress/extraction_ahead.h"
#include "progress/installation_watcher.h"
#include "progress/run_view.h"
#include "progress/upgrade_list.h"

struct UnpackContext {
  InstallState& state;
  RunView& view;
  ZipComponent& zipper;
  UpgradeList upgrade_list;
  InstallationWatcher* watcher = nullptr;  ///< told of each placement first; may stop it
  ExtractionAhead* ahead = nullptr;        ///< extracts the next archive while this one is placed
};

/// A kept member that could not be placed into its target directory (disk full, a directory in
/// the way); the text names the target and the reason.
class PlacementError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

/// Extracts the stage's members of the archive (found in SourceDir) into TempDir, then walks the
/// extracted files: moves the gauge, asks FilterMember, places each kept file into Target
/// under its installed name (replacing a file of that name, found ignoring case; the log line is
/// Target, a delimiter and the name, cut at 255) and removes every extracted file
/// from TempDir. ZipError from the component passes through to the caller, before the archive's
/// log line when the archive cannot be opened. A kept file that cannot be placed is logged and
/// raises PlacementError ("Cannot install <target>: <reason>"); the file it would have replaced
/// stays as it was. So does a placement that the watcher refuses, with the watcher's reason.
void UnpackArchive(std::string_view archive_name, const std::string& target, UnpackContext& context);
