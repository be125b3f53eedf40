#pragma once
// Whether the distribution's update script can carry an installation to the new release. An
// upgrade that it cannot carry would replace the programs and the message file and apply no
// control-file change, and the changes of every release in between would be lost for good,
// since the next upgrade starts from the new release.

#include <string>
#include <string_view>
#include <vector>

#include "controlfiles/installed_version.h"

/// Reads "kelvane.upd" and "kelvane.msg" from SourceDir's KBASE.ZIP without unpacking anything.
/// True (the upgrade may go on) when the archive holds no script, when the installation is at the
/// distribution's own release (the versions of both message-file headers are equal), or when the
/// script has the version line that the update run starts from for Installed; otherwise false,
/// with Refusal naming the installed release and the releases the script upgrades from (converted
/// from code page 866).
bool CheckUpgradeReach(std::string_view source_dir, const InstalledVersion& installed, std::string& refusal);

/// The control files of the destination, as the script names them, that the distribution's update
/// script rewrites when it upgrades Installed (see ControlFilesChanged); none without a script.
std::vector<std::string> ControlFilesTheUpgradeRewrites(std::string_view source_dir, const InstalledVersion& installed);
