#include "run/go_sequence.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "board/files_in_use_refusal.h"
#include "run/unfinished_run.h"
#include "controlfiles/installed_version.h"
#include "installation/distribution_archives.h"
#include "installation/languages.h"
#include "installation/user_languages.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/text_encoding.h"
#include "progress/space_needed.h"
#include "run/files_in_use_check.h"
#include "run/installed_board.h"
#include "run/things_in_the_way.h"
#include "run/upgrade_reach.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

constexpr std::size_t kPathCapacity = decltype(InstallState::DestDir)::kCapacity;

// One trailing delimiter goes, unless the text is the root itself.
std::string WithoutTrailingDelimiter(std::string path) {
  if (!path.empty() && path.back() == host::kDelimiter && !host::IsRoot(path)) path.pop_back();
  return path;
}

// The run changes the current directory, so a relative path typed by the user is taken relative
// to the directory that is current when Go is pressed; an empty one means that directory.
std::string Absolute(std::string_view path) { return host::Absolute(path, host::CurrentDirectory()); }

// Any item but the first is the second, the list's only other one.
int DocLanguageOf(int index) { return kDocLanguages[index == 0 ? 0 : 1]; }

// The item of List that shows Language; the first for a language the list lacks.
template <std::size_t N>
int ItemOf(const std::array<Language, N>& list, int language) {
  const auto* item = std::find(list.begin(), list.end(), language);
  return item == list.end() ? 0 : static_cast<int>(item - list.begin());
}

std::string TooLongText(std::string_view path) {
  return "The path is longer than " + std::to_string(kPathCapacity) + " characters: " + std::string(path);
}

// Why a destination is not a directory; Error is what making it reported (0: it was not made).
std::string NoDirectoryText(const std::string& path, int error) {
  if (host::Exists(path)) return path + " is a file, not a directory.";
  const std::string parent = host::DirectoryOf(path);
  if (!IsDirectory(parent)) return "The directory above it, " + parent + ", does not exist.";
  if (error == 0) return path + " does not exist.";
  return path + " cannot be made: " + std::strerror(error);
}

std::string MissingArchivesText(const std::string& source_dir) {
  std::string missing;
  for (const std::string_view archive : kRequiredArchives) {
    if (FileFound(AddBackslash(source_dir) + std::string(archive))) continue;
    if (!missing.empty()) missing += ", ";
    missing += archive;
  }
  return missing.empty() ? std::string() : "Missing from " + source_dir + ": " + missing;
}

void SetUserLanguages(const SetupChoices& choices, InstallState& state) {
  if (choices.lang_user_index < 0 || choices.lang_user_index >= static_cast<int>(kUserLanguageSets.size())) return;
  const UserLanguages& languages = kUserLanguageSets[static_cast<std::size_t>(choices.lang_user_index)].languages;
  state.UseEnglish = languages.english;
  state.UseRussian = languages.russian;
  state.UseGerman = languages.german;
}

}  // namespace

GoOutcome RunGoSequence(const SetupChoices& choices, InstallState& state, MessageTable& active_table,
                        DestinationLock& lock, const std::function<void(std::string_view)>& show_message,
                        const std::function<bool(std::string_view)>& ask_question,
                        bool report_empty_destination, bool create_destination, RoomCheck* room,
                        const GoInteraction& interaction) {
  const std::string dest_dir = WithoutTrailingDelimiter(choices.inst_to);
  state.DestDir = dest_dir;
  state.SourceDir = choices.inst_from;
  state.Upgrade = choices.upgrade;
  state.DocLanguage = DocLanguageOf(choices.lang_doc_index);
  if (choices.lang_prog_index >= 0 && choices.lang_prog_index < static_cast<int>(kMsgLanguages.size()))
    state.MsgLanguage = kMsgLanguages[static_cast<std::size_t>(choices.lang_prog_index)];
  active_table = DefaultMessageTable();
  // Every refusal gives the destination back to other runs.
  auto stop = [&](std::string_view text) {
    lock.Release();
    show_message(text);
    return GoOutcome::kStopped;
  };
  // The message's own text first, then a line that says what exactly was found.
  auto refuse = [&](int entry, std::string_view cause) {
    std::string text = Cp866ToUtf8(MessageText(active_table[entry]));
    if (!text.empty() && text.back() != '\n') text += '\n';
    return stop(text + std::string(cause));
  };

  // Between the checks' steps, and in their loops, the window answers.
  const auto pump = [&interaction] {
    if (interaction.pump_events) interaction.pump_events();
  };

  if (dest_dir.empty())
    return report_empty_destination ? refuse(kMsgBadDestination, "No destination was given.") : GoOutcome::kStopped;

  // A path that does not fit its field would be cut into a different directory.
  const std::string absolute_dest = Absolute(dest_dir);
  if (absolute_dest.size() > kPathCapacity) return refuse(kMsgBadDestination, TooLongText(absolute_dest));
  // Windows would make a folder of another name, or none, and the run would fail half-way.
  if (const std::string problem = host::FolderProblem(absolute_dest); !problem.empty())
    return refuse(kMsgBadDestination, problem);
  const std::string absolute_source = Absolute(choices.inst_from);
  if (absolute_source.size() > kPathCapacity) return refuse(kMsgNoInstallFiles, TooLongText(absolute_source));
  state.DestDir = absolute_dest;
  state.SourceDir = absolute_source;

  // An upgrade never makes its destination: where there is none, there is nothing to upgrade.
  if (state.Upgrade && !IsDirectory(absolute_dest)) return refuse(kMsgBadDestination, NoDirectoryText(absolute_dest, 0));

  if (const std::string missing = MissingArchivesText(state.SourceDir.str()); !missing.empty())
    return refuse(kMsgNoInstallFiles, missing);
  pump();

  // From here on the board is read under the lock, so what the checks find is what the run finds:
  // no other run can change the board between the two. A preview changes nothing and takes none.
  std::string measured = state.DestDir.str();
  if (create_destination) {
    if (!IsDirectory(state.DestDir)) {
      errno = 0;
      if (!host::MakeDirectory(state.DestDir))
        return refuse(kMsgBadDestination, NoDirectoryText(absolute_dest, errno));
    }
    // Found now rather than at the first member, with nothing unpacked yet.
    if (const int error = host::FileCreationError(state.DestDir); error != 0)
      return refuse(kMsgBadDestination, absolute_dest + " cannot be written: " + std::strerror(error));
    switch (lock.Acquire(state.DestDir)) {
      case DestinationLock::Result::kHeld:
        break;
      case DestinationLock::Result::kBusy:
        return stop(DestinationBusyText(state.DestDir));
      case DestinationLock::Result::kCannotLock:
        return stop("Cannot lock " + state.DestDir.str() + ": " + lock.Error());
    }
    host::ChangeDirectory(state.DestDir);
    pump();
  } else if (!IsDirectory(state.DestDir)) {
    measured = host::DirectoryOf(state.DestDir.str());
    if (!IsDirectory(measured) || host::Exists(state.DestDir.str()))
      return refuse(kMsgBadDestination, NoDirectoryText(absolute_dest, 0));
    // What the run would find when it makes the destination, found without making it.
    if (const int error = host::WriteAccessError(measured); error != 0)
      return refuse(kMsgBadDestination, NoDirectoryText(absolute_dest, error));
  } else if (const int error = host::WriteAccessError(state.DestDir); error != 0) {
    return refuse(kMsgBadDestination, absolute_dest + " cannot be written: " + std::strerror(error));
  }

  // A board that a run or a rollback left half-changed takes no run but the rollback; the
  // program's own half-made board takes its new installation again, which goes on with its backup.
  pump();
  const InstalledBoard board = FindInstalledBoard(state.DestDir);
  pump();
  if (state.Upgrade && board.unfinished_new_installation)
    return refuse(kMsgBadDestination, absolute_dest + " holds a new installation that did not complete, not one to "
                                                      "upgrade.\nRun the new installation again.");
  if (std::string refusal; !board.unfinished_new_installation && !CheckUnfinishedRun(state.DestDir.str(), refusal))
    return stop(refusal);

  std::vector<std::string> rewritten_control_files;
  if (state.Upgrade) {
    state.PrevVersion = board.version.version;
    state.PrevVersionIsAlpha = board.version.is_alpha;
    // Without the installed version the update script would be applied from a guess.
    if (!board.version.readable)
      return refuse(kMsgBadDestination, absolute_dest + " holds no readable kelvane.msg (no installation to upgrade).");
    pump();
    if (std::string refusal; !CheckUpgradeReach(state.SourceDir, board.version, refusal)) return stop(refusal);
    pump();
    rewritten_control_files = ControlFilesTheUpgradeRewrites(state.SourceDir, board.version);
  } else if (!board.Replaceable() && !ask_question(ReplaceInstallationQuestion(state.DestDir, InstalledReleaseText(board)))) {
    // A new installation replaces the user base, the settings and the control files; over a
    // board that is a decision the user makes, never a default.
    lock.Release();
    return GoOutcome::kStopped;
  }

  pump();
  const std::optional<std::uint64_t> free_space = host::FreeSpace(measured);
  if (free_space && *free_space < kRequiredFreeSpace) {
    const std::string text = std::string(active_table[kMsgNoDiskSpace].str()) +
                             NumStr(static_cast<std::int32_t>(kRequiredFreeSpace)) +
                             active_table[kMsgBytesNeeded].str();
    return stop(Cp866ToUtf8(MessageText(text)));
  }

  // The flags are set only once every check has passed; the checks of what the run places need them first.
  InstallState planned = state;
  SetUserLanguages(choices, planned);
  if (const auto things = ThingsInTheWay(planned, choices.upgrade_list, rewritten_control_files, pump); !things.empty())
    return stop(ThingsInTheWayText(state.Upgrade, things));

  const bool backup = state.Upgrade && choices.keep_backup;
  // The disk counts whole blocks: a thousand small files take a thousand blocks.
  const std::uint64_t unit = host::AllocationUnit(measured).value_or(1);
  std::uint64_t needed = SpaceNeeded(planned, choices.upgrade_list, backup, unit, pump);
  // The backup keeps each control file the script rewrites; the rewritten one needs room of its own.
  if (backup)
    for (const std::string& name : rewritten_control_files)
      needed += BlocksTaken(InstalledSize(state.DestDir.str(), name), unit);
  if (room) *room = RoomCheck{needed, free_space, measured, backup, unit};
  if (free_space && *free_space < needed)
    return stop("There is not enough disk space for this installation on this drive.\n" + std::to_string(needed) +
                " bytes are needed, " + std::to_string(*free_space) + " bytes are free" +
                (backup ? " (the files the upgrade replaces stay in its backup)." : "."));

  // A running board holds its program and control files: found now, not half-way through the run.
  const std::vector<std::string> changed = FilesTheRunChanges(planned, choices.upgrade_list, rewritten_control_files, pump);
  while (const auto in_use = FilesInUseRefusal(changed, pump)) {
    if (!interaction.retry_files_in_use) return stop(*in_use);
    if (!interaction.retry_files_in_use(*in_use)) {
      lock.Release();
      return GoOutcome::kStopped;
    }
  }
  SetUserLanguages(choices, state);
  return GoOutcome::kReady;
}

int DocLanguageIndex(int language) { return ItemOf(kDocLanguages, language); }

int MsgLanguageIndex(int language) { return ItemOf(kMsgLanguages, language); }

int UserLanguagesIndex(bool english, bool russian, bool german) {
  for (std::size_t i = 0; i < kUserLanguageSets.size(); ++i) {
    const UserLanguages& listed = kUserLanguageSets[i].languages;
    if (listed.english == english && listed.russian == russian && listed.german == german) return static_cast<int>(i);
  }
  return 3;
}

std::string ExistingInstallationText(std::string_view destination, std::string_view release) {
  return std::string(destination) + " holds an installation of Kelvane " + std::string(release) +
         ".\nA new installation replaces its user base, its settings and its control files.";
}

std::string ReplaceInstallationQuestion(std::string_view destination, std::string_view release) {
  return ExistingInstallationText(destination, release) + "\n\nReplace this installation?";
}

std::string ReplaceInstallationRefusal(std::string_view destination, std::string_view release) {
  return ExistingInstallationText(destination, release) +
         "\nAdd --upgrade to upgrade it, or --overwrite-installation to replace it.";
}

std::string DestinationBusyText(std::string_view destination) {
  return "Another installation program is working on " + std::string(destination) +
         ".\nTry again when it has finished.";
}

