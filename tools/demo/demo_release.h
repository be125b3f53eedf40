#pragma once
// The release history of the demo distribution: which release changed what. The update script
// lists each change under the line of the release it upgrades from.

#include <string_view>

namespace demo_release {

/// Boards of 1.40 get TEMPDIR C:\TEMP\ (replace).
inline constexpr std::string_view kTempDirMoved = "1.40";
/// Boards of 1.50 lose NODES with its comment line (delete) and get MAXUSERS (add).
inline constexpr std::string_view kNodesGiveWayToMaxUsers = "1.50";
/// Boards of 1.55 get MSGBASE (add) and ACCESS in every message area (add, all occurrences);
/// DOORS.KEL and NETMAIL.CT? come with the next release.
inline constexpr std::string_view kMessageBaseAdded = "1.55";
/// Boards of 1.60 get a new HANGUP (replace) and lose OLDFLAG in every area (delete, all
/// occurrences); an instruction for a control file no board has is passed over.
inline constexpr std::string_view kHangupChanged = "1.60";

/// The releases the update script knows, oldest first.
inline constexpr std::string_view kHistory[] = {kTempDirMoved, kNodesGiveWayToMaxUsers, kMessageBaseAdded,
                                                kHangupChanged};

}  // namespace demo_release

/// True for digits in groups separated by single dots ("1.61"), at most 20 characters.
bool IsDemoVersion(std::string_view version);

/// True when release Version came after release Than; the dotted groups are compared as numbers
/// from the left, a missing group counting as 0.
bool IsLaterRelease(std::string_view version, std::string_view than);
