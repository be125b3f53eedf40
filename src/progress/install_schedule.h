#pragma once
// The stage schedule and the directory tree under the destination.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "installation/install_state.h"
#include "progress/run_view.h"

/// One of the eleven steps: whether it runs, the stage and stage language it sets (none: kept as
/// they are), the directory it unpacks into and the archive.
struct ScheduleStep {
  bool runs;
  std::optional<InstallStage> stage;
  std::optional<int> language;
  std::string directory;
  std::string_view archive;
};

/// The steps for State's languages, in order.
std::vector<ScheduleStep> ScheduleSteps(const InstallState& state);

/// Unpacks the archive into the target directory (as the host spells it once entered).
using UnpackArchiveFn = std::function<void(std::string_view archive_name, const std::string& target_directory)>;

/// Makes the directory tree, runs the eleven steps (setting Stage and StageLanguage and making
/// each step's directory current before calling UnpackArchive with it), chooses the message file
/// and makes SourceDir current. A step whose directory cannot be made current is skipped with a
/// message. ZipError from UnpackArchive passes through and ends the schedule.
void RunInstallSchedule(const UnpackArchiveFn& unpack_archive, InstallState& state, RunView& view);

/// What the schedule extracts next: an archive (its name) and the member specifications.
struct ScheduledExtraction {
  std::string_view archive;
  std::vector<std::string> specifications;
  bool operator==(const ScheduledExtraction&) const = default;
};

/// The extraction of the running step after the one that State's Stage and StageLanguage and
/// Archive name; nullopt after the last step.
std::optional<ScheduledExtraction> NextScheduledExtraction(const InstallState& state, std::string_view archive);

struct ArchiveEntry;

/// Calls Visit for every member that a running step's specifications select (directories aside),
/// step by step in schedule order, with the step's number among those that run, the state as the
/// step sets its Stage and StageLanguage, the entry and its base name. Each archive's directory is read once; an
/// archive that is missing or cannot be read selects nothing.
void ForEachScheduledMember(const InstallState& state,
                            const std::function<void(std::size_t step, const InstallState& stages,
                                                     const ScheduleStep&, const ArchiveEntry&, std::string_view base_name)>& visit);

/// The bytes of the members the schedule will extract: those matching each running step's
/// specifications, summed over the steps (an archive's directory is read once). For a progress
/// display of the whole run; an archive that cannot be read counts nothing.
std::uint64_t ScheduledMemberBytes(const InstallState& state);
/// The directory in which a stage places its members (Language: the stage language, 0 to 2, of the
/// per-language stages).
std::string StageDirectory(const InstallState& state, InstallStage stage, int language);

/// Puts the message file of MsgLanguage in place as "kelvane.msg"; keeps the existing one when
/// the chosen language's file is missing.
void ChooseMessageFile(const InstallState& state);
