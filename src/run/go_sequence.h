#pragma once
// The checks of the Go button, shared by the setup dialog and the unattended mode.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "installation/install_state.h"
#include "installation/user_languages.h"
#include "board/destination_lock.h"
#include "board/recorded_choices.h"
#include "progress/upgrade_list.h"
#include "run/message_table.h"

/// The choices of the setup dialog, as its controls hold them. Paths are host paths.
struct SetupChoices {
  std::string inst_to;
  std::string inst_from;
  bool upgrade = false;
  int lang_doc_index = 0;   ///< 0 English, 1 Russian
  int lang_prog_index = 0;  ///< 0 English, 1 Russian, 2 German
  int lang_user_index = kDefaultUserLanguageSet;  ///< an index of kUserLanguageSets, as the dialog lists them
  UpgradeList upgrade_list = kStandardUpgradeList;  ///< what an upgrade of this program replaces
  bool keep_backup = true;  ///< an upgrade keeps what it replaces (off: --no-backup)
};

/// The room check as the Go sequence made it.
struct RoomCheck {
  std::uint64_t needed = 0;                 ///< bytes the run's files need in the destination
  std::optional<std::uint64_t> free_space;  ///< bytes free there; nullopt when the query failed
  std::string measured;                     ///< the directory whose file system was asked
  bool backup_counted = false;              ///< the files an upgrade replaces are counted as kept
  std::uint64_t unit = 1;                   ///< the file system's block size each file was counted in
};

/// The free-space threshold of the destination, in bytes.
inline constexpr std::uint64_t kRequiredFreeSpace = 3199552;

/// What a dialog adds to the Go sequence; the unattended mode leaves both empty.
struct GoInteraction {
  /// Asked with the refusal when other programs hold files the run changes: true checks again,
  /// false stops with nothing touched (the question has shown the list). Empty: the refusal is shown.
  std::function<bool(std::string_view)> retry_files_in_use;
  /// Lets pending window messages run between the checks' steps, so that the window answers.
  std::function<void()> pump_events;
};

enum class GoOutcome {
  kStopped,  ///< a check refused (or the destination was empty); the dialog stays open
  kReady,    ///< InstallState is filled, the destination is current: show the progress dialog
};

/// The Go button up to showing the progress dialog: fills InstallState from the choices, checks
/// the archives, creates the destination one level deep (never for an upgrade) and takes its lock
/// into Lock (held until the caller releases it or ends; released again when a later check
/// refuses), makes it current, and only then reads the board: every check that depends on what the
/// destination holds is made under the lock, so no other run can change it before this run starts.
/// A destination that another run holds is refused with a message naming it, before any question.
/// Relative paths are taken from the directory current at the call, and are stored absolute. Each
/// refusal shows its message through ShowMessage (UTF-8, line breaks already applied): the
/// message's own text, then a line naming what was found. A destination or source path longer
/// than its 80-character field, and an upgrade whose destination does not exist, are refused
/// before anything is made; a destination in which no file can be created is refused before
/// anything is unpacked.
/// On an upgrade the installed version is read; a board without a readable message file, a new
/// installation that never completed (see InstalledBoard), and an upgrade that the distribution's
/// update script cannot carry (CheckUpgradeReach) are refused. A new installation into a
/// destination that holds a board (any of its own files, see FindInstalledBoard) first asks
/// ReplaceInstallationQuestion through AskQuestion; false stops the sequence with nothing touched.
/// Then the free space: the fixed minimum, entries in the way of the run (ThingsInTheWay), and
/// room for every file the run places (on an upgrade with a backup also for the files it replaces
/// and the control files the script rewrites, which the backup keeps); Room (may be null) gets the
/// figures of that last check. Last, the files the run replaces or rewrites that another program
/// holds are refused with FilesInUseRefusal's text (asked through Interaction's retry when given).
/// An empty destination stops silently unless report_empty_destination. Without
/// create_destination (a preview) nothing is made, no lock is taken and the current directory
/// stays: a missing destination passes when its parent directory exists, and the free space is
/// that of the parent.
GoOutcome RunGoSequence(const SetupChoices& choices, InstallState& state, MessageTable& active_table,
                        DestinationLock& lock, const std::function<void(std::string_view)>& show_message,
                        const std::function<bool(std::string_view)>& ask_question,
                        bool report_empty_destination = false, bool create_destination = true,
                        RoomCheck* room = nullptr, const GoInteraction& interaction = {});

/// The refusal of a destination that another run holds.
std::string DestinationBusyText(std::string_view destination);

/// The question asked before a new installation replaces the installation of Release in Destination
/// (Release as InstalledReleaseText gives it).
std::string ReplaceInstallationQuestion(std::string_view destination, std::string_view release);

/// What the unattended mode says instead of asking that question.
std::string ReplaceInstallationRefusal(std::string_view destination, std::string_view release);

/// The item of each language list that shows a recorded choice.
int DocLanguageIndex(int language);
int MsgLanguageIndex(int language);
/// The item of the user-language list for the three flags; 3 (all three) when none is set.
int UserLanguagesIndex(bool english, bool russian, bool german);
