#pragma once
// The stage schedule and the directory tree under the destination.

#include <cstdint>
#include <functional>
#include <string_view>

#include "installation/install_state.h"
#include "progress/run_view.h"

using UnpackArchiveFn = std::function<void(std::string_view archive_name)>;

/// Makes the directory tree, runs the eleven steps (setting Stage and StageLanguage and making
/// each step's directory current before calling UnpackArchive), chooses the message file and
/// makes SourceDir current. A step whose directory cannot be made current is skipped with a
/// message. ZipError from UnpackArchive passes through and ends the schedule.
void RunInstallSchedule(const UnpackArchiveFn& unpack_archive, InstallState& state, RunView& view);

/// The bytes of the members the schedule will extract: those matching each running step's
/// specifications, summed over the steps (an archive's directory is read once). For a progress
/// display of the whole run; an archive that cannot be read counts nothing.
std::uint64_t ScheduledMemberBytes(const InstallState& state);

/// Puts the message file of MsgLanguage in place as "kelvane.msg"; keeps the existing one when
/// the chosen language's file is missing.
void ChooseMessageFile(const InstallState& state);
