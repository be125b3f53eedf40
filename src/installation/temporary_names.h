#pragma once
// The names of the temporary files and directories a run makes; a run removes the leftovers of
// a killed one by these names.

#include <array>
#include <string_view>

/// Beside kelvane.ctl while the fresh control file is written.
inline constexpr std::string_view kControlFileTempName = "kelctl.$$$";
/// Beside each control file the update script rewrites.
inline constexpr std::string_view kUpdateTempName = "install.tmp";
/// An upgrade's new message file, held back until the update script has run.
inline constexpr std::string_view kHeldMessageFile = "kelmsg.$$$";
/// Beside the record of the installation's languages while it is rewritten.
inline constexpr std::string_view kRecordedChoicesTempName = "setup.se$";
/// The temporary files above, all of which lie in the destination.
inline constexpr std::array<std::string_view, 4> kDestinationTempFiles = {kControlFileTempName, kUpdateTempName,
                                                                          kHeldMessageFile, kRecordedChoicesTempName};
/// The start of the name of the run's unpacking directory.
inline constexpr std::string_view kTempDirPrefix = "TMP";
