#include "progress/unpack_archive.h"

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>

#include "host/directory_index.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/text_encoding.h"
#include "progress/held_message_file.h"
#include "progress/install_schedule.h"
#include "progress/interruption.h"
#include "progress/member_filter.h"
#include "progress/placed_name.h"
#include "progress/placement_outcome.h"
#include "progress/temp_dir.h"
#include "support/bounded_string.h"
#include "support/text_utils.h"

namespace {

// TempDir is this run's own directory, so moving a file out of it looks the same as copying it
// and deleting the original; a copy is needed only across file systems. Source is the path as
// listed. 0 when the file is in place, else the error of the copy.
int PlaceFile(const std::string& source, const std::string& target, host::DirectoryIndex& target_entries) {
  if (target_entries.RenameExact(source, target)) return 0;
  errno = 0;
  const bool copied = target_entries.Copy(source, target);
  const int error = errno;
  host::DeleteFile(source);
  if (copied) return 0;
  return error != 0 ? error : EIO;
}

// A new installation rewrites its message file and its main control file once they are placed,
// so they are placed (and kept by its backup first) even when they hold the member's bytes.
bool RewrittenAfterPlacement(const InstallState& state, std::string_view member, bool main_message_file) {
  return !state.Upgrade && (main_message_file || (state.Stage == stControl && UpperStr(member) == "KELVANE.CTL"));
}

// An archive of the distribution as the run names it: in SourceDir.
std::string ArchivePath(const InstallState& state, std::string_view archive) {
  Text path = AddBackslash(state.SourceDir);
  path += archive;
  return path.str();
}

}  // namespace

void UnpackArchive(std::string_view archive_name, const std::string& target, UnpackContext& context) {
  InstallState& state = context.state;
  RunView& view = context.view;
  ZipComponent& zipper = context.zipper;

  const BoundedString<80> archive(archive_name);
  view.ShowArchive(archive);
  const Text target_directory(target);
  // Only this call places files there, so one listing serves every member's name lookup.
  host::DirectoryIndex target_entries(target_directory);

  const std::vector<std::string> specifications = StageSpecifications(state.Stage, state.StageLanguage);
  const std::string archive_path = ArchivePath(state, archive.str());
  // The archive may have been extracted already, while the one before was being placed; what
  // that extraction said is said here, where it would have been.
  std::optional<RecordedExtraction> ahead;
  if (context.ahead)
    ahead = context.ahead->Take({archive_path, specifications}, [&zipper] {
      if (zipper.Observer().pump) zipper.Observer().pump();
    });
  if (ahead) {
    ahead->ReplayOpening(zipper);
  } else {
    zipper.FSpecArgs() = specifications;
    zipper.SetZipFilename(archive_path);
    zipper.SetExtrBaseDir(state.TempDir);
  }
  view.AddLogLine("Unpacking " + archive.str() + " ...");
  view.PumpEvents();
  if (ahead) {
    ahead->ReplayExtraction(zipper);
  } else {
    zipper.Extract();
  }
  const std::string extracted_into = ahead ? ahead->directory : state.TempDir.str();
  if (context.ahead) {
    if (const auto next = NextScheduledExtraction(state, archive.str()))
      context.ahead->Start({ArchivePath(state, next->archive), next->specifications}, extracted_into);
  }

  view.SetProgress(0);
  // Resolved once, so that each member's path in it is exact and needs no lookup.
  const std::string temp_prefix = AddBackslash(host::ResolvePath(extracted_into));
  std::vector<std::string> files = host::ListMatchingFileNames(temp_prefix + "*.*");
  // The run's marker lies among the extracted files; it is neither a member nor counted as one.
  std::erase(files, std::string(kTempDirMarker));
  const auto count = static_cast<int>(files.size());
  bool extracted_files_synced = false;
  int n = 0;
  for (const std::string& file : files) {
    ++n;
    // Between two members nothing is half done: an interruption stops the run here.
    StopIfInterrupted();
    view.SetProgress(n * 100 / count);
    const std::string source = temp_prefix + file;
    // Extracted under their host names; placed under the name decided from the DOS name.
    std::optional<BoundedString<80>> placed_name = PlacedMemberName(host::DosNameOfHostName(file));
    std::string_view passed_over_because = "not a file name";
    if (placed_name && FilterMember(*placed_name, state, context.upgrade_list, &passed_over_because)) {
      const BoundedString<80>& member = *placed_name;
      const std::string host_member = host::HostNameOfDosName(member.str());
      const std::string directory_prefix = AddBackslash(target_directory);
      const std::string target = CutAt(directory_prefix + host_member, 255);
      const bool main_message_file = IsMainMessageFile(member, state);
      // The log shows the path as placed, the member's DOS name converted from code page 866; the
      // main message file under the name the installation holds it by.
      const std::string shown_target =
          main_message_file
              ? target_entries.Resolve(kMainMessageFile)
              : directory_prefix + Cp866ToUtf8(host::DosNameOfHostName(std::string_view(target).substr(directory_prefix.size())));
      view.ShowFile(Cp866ToUtf8(member.str()));
      view.AddLogLine(shown_target);
      const std::string placed =
          main_message_file ? directory_prefix + std::string(MessageFilePlacementName(state)) : target;
      view.PumpEvents();
      // A file that holds the member's bytes already stays as it is: the run logs it all the
      // same, so its log does not depend on what was there.
      const std::string installed = target_entries.Resolve(host_member);
      if (!RewrittenAfterPlacement(state, member.str(), main_message_file) &&
          OutcomeOfPlacement(source, context.watcher ? context.watcher->ComparedFile(installed) : installed) ==
              PlacementOutcome::kUnchanged) {
        if (context.watcher) context.watcher->Unchanged(installed);
        host::DeleteFile(source);
        continue;
      }
      // An installed file is replaced only by a copy that is already on disk, so a power loss
      // cannot leave it empty; a fresh tree needs no sync.
      const bool replaces = target_entries.Exists(host_member);
      if (!extracted_files_synced && replaces) {
        host::SyncFileSystem(extracted_into);
        extracted_files_synced = true;
      }
      // A replaced file keeps its owner, group and what its owner allowed (a 0600 file stays private).
      if (replaces) host::CopyOwnerAndPermissions(target_entries.Resolve(host_member), source);
      std::string refusal;
      if (context.watcher && !context.watcher->BeforePlacement(target, placed, source, refusal)) {
        host::DeleteFile(source);
        const std::string text = "Cannot install " + target + ": " + refusal;
        view.AddLogLine(text);
        throw PlacementError(text);
      }
      if (const int error = PlaceFile(source, placed, target_entries); error != 0) {
        const std::string text = "Cannot install " + shown_target + ": " + std::strerror(error);
        view.AddLogLine(text);
        throw PlacementError(text);
      }
    } else {
      if (context.watcher) context.watcher->PassedOver(file, passed_over_because);
      host::DeleteExactPath(source);
      view.PumpEvents();
    }
  }
  view.PumpEvents();
}
