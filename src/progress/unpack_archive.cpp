#include "progress/unpack_archive.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/directory_index.h"
#include "platform/file_system.h"
#include "progress/held_message_file.h"
#include "progress/member_filter.h"
#include "support/bounded_string.h"
#include "support/text_utils.h"

namespace {

// TempDir is this run's own directory, so moving a file out of it looks the same as copying it
// and deleting the original; a copy is needed only across file systems. 0 when the file is in
// place, else the error of the copy.
int PlaceFile(const std::string& source, const std::string& target, fs_layer::DirectoryIndex& target_entries) {
  if (target_entries.Rename(source, target)) return 0;
  errno = 0;
  const bool copied = target_entries.Copy(source, target);
  const int error = errno;
  fs_layer::DeleteFile(source);
  if (copied) return 0;
  return error != 0 ? error : EIO;
}

}  // namespace

void UnpackArchive(std::string_view archive_name, UnpackContext& context) {
  InstallState& state = context.state;
  RunView& view = context.view;
  ZipComponent& zipper = context.zipper;

  const BoundedString<80> archive(archive_name);
  view.ShowArchive(archive);
  const Text target_directory = fs_layer::CurrentDirectory();
  // Only this call places files there, so one listing serves every member's name lookup.
  fs_layer::DirectoryIndex target_entries(target_directory);

  zipper.FSpecArgs() = StageSpecifications(state.Stage, state.StageLanguage);
  Text archive_path = AddBackslash(state.SourceDir);
  archive_path += archive;
  zipper.SetZipFilename(archive_path);
  zipper.SetExtrBaseDir(state.TempDir);
  view.AddLogLine("Unpacking " + archive.str() + " ...");
  view.PumpEvents();
  zipper.Extract();

  view.SetProgress(0);
  const std::string temp_prefix = AddBackslash(state.TempDir);
  const auto files = fs_layer::ListMatching(temp_prefix + "*.*", fs_layer::ListDirectories::kExclude);
  const auto count = static_cast<int>(files.size());
  bool extracted_files_synced = false;
  int n = 0;
  for (const fs_layer::DirEntry& file : files) {
    ++n;
    BoundedString<80> member(file.name);
    view.SetProgress(n * 100 / count);
    const std::string source = temp_prefix + file.name;
    if (FilterMember(member, state, context.upgrade_list)) {
      const std::string target = CutAt(AddBackslash(target_directory) + member.str(), 255);
      view.ShowFile(member);
      view.AddLogLine(target);
      const std::string placed = IsMainMessageFile(member, state)
                                     ? AddBackslash(target_directory) + std::string(MessageFilePlacementName(state))
                                     : target;
      view.PumpEvents();
      // An installed file is replaced only by a copy that is already on disk, so a power loss
      // cannot leave it empty; a fresh tree needs no sync.
      if (!extracted_files_synced && target_entries.Exists(member.str())) {
        fs_layer::SyncFileSystem(state.TempDir);
        extracted_files_synced = true;
      }
      if (const int error = PlaceFile(source, placed, target_entries); error != 0) {
        const std::string text = "Cannot install " + target + ": " + std::strerror(error);
        view.AddLogLine(text);
        throw PlacementError(text);
      }
    } else {
      fs_layer::DeleteFile(source);
      view.PumpEvents();
    }
  }
  view.PumpEvents();
}
