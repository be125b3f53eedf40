#pragma once
// The program's own files and directories in the destination, in one list: backup and rollback
// never keep, restore or remove them as the sysop's files, so a new one is named here or nowhere.

#include <array>
#include <string_view>

#include "installation/temporary_names.h"

/// The directory of the upgrades' backups.
inline constexpr std::string_view kBackupDirectoryName = "SETUPBAK";
/// The history of the runs.
inline constexpr std::string_view kHistoryFileName = "setup.his";
/// The file a run locks for its whole length.
inline constexpr std::string_view kDestinationLockFile = "setup.lck";
/// The record of the installation's languages.
inline constexpr std::string_view kRecordedChoicesFile = "setup.sel";

/// Every name above and the temporary files a run makes in the destination.
inline constexpr std::array<std::string_view, 4 + kDestinationTempFiles.size()> kProgramOwnNames = {
    kBackupDirectoryName, kHistoryFileName, kDestinationLockFile, kRecordedChoicesFile,
    kDestinationTempFiles[0], kDestinationTempFiles[1], kDestinationTempFiles[2], kDestinationTempFiles[3]};
