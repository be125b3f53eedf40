#pragma once
// Every language's variant of the control files: KCTL.ZIP ships KELVANE.CT0 (Russian),
// KELVANE.CT1 (English) and KELVANE.CT2 (German), and a board gets the one of its documentation
// language as KELVANE.CTL, while the update script names one file for all of them.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "distribution_check/board_control_files.h"

/// The control files KCTL.ZIP of the distribution in Directory ships for Language, under the
/// names a run installs them by ("KELVANE.CT0" as "KELVANE.CTL"); empty when it ships none or the
/// archive cannot be read.
BoardControlFiles ShippedControlFiles(std::string_view directory, int language);

/// The member of KCTL.ZIP that Installed ("KELVANE.CTL") comes from for Language ("KELVANE.CT0").
std::string VariantName(std::string_view installed, int language);

/// One way two sets of control files differ by sections and keys.
struct OutlineDifference {
  enum Kind { kMissingSection, kMissingKey, kLeftSection, kLeftKey };
  std::string file;     ///< the key of the file in its BoardControlFiles (upper-cased name)
  Kind kind = kMissingKey;
  std::string section;  ///< upper-cased header word
  std::string key;      ///< upper-cased; empty for a section
  friend auto operator<=>(const OutlineDifference&, const OutlineDifference&) = default;
};

/// How the files Upgraded differ from Fresh for every file both hold: sections and keys Fresh has
/// and Upgraded lacks (missing), and those Upgraded keeps that Fresh has not (left behind).
std::vector<OutlineDifference> OutlineDifferences(const BoardControlFiles& upgraded, const BoardControlFiles& fresh);

/// The files after the update script ScriptText carried out on them, for a board of Version
/// (IsAlpha), in the scratch directory Directory (made by the caller); nullopt when no version line
/// of the script carries Version or the files cannot be written there.
std::optional<BoardControlFiles> UpgradedByScript(const BoardControlFiles& files, std::string_view script_text,
                                                  std::string_view version, bool is_alpha, const std::string& directory);
