#include "progress/unpack_archive.h"

#include <string>

#include "platform/file_system.h"
#include "progress/member_filter.h"
#include "support/bounded_string.h"
#include "support/text_utils.h"

namespace {

// TempDir is this run's own directory, so moving a file out of it looks the same as copying it
// and deleting the original; a copy is needed only across file systems.
void PlaceFile(const std::string& source, const std::string& target) {
  if (fs_layer::RenameFile(source, target)) return;
  fs_layer::CopyFile(source, target, false);
  fs_layer::DeleteFile(source);
}

}  // namespace

void UnpackArchive(std::string_view archive_name, UnpackContext& context) {
  InstallState& state = context.state;
  RunView& view = context.view;
  ZipComponent& zipper = context.zipper;

  const BoundedString<80> archive(archive_name);
  view.ShowArchive(archive);
  const Text target_directory = fs_layer::CurrentDirectory();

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
      view.PumpEvents();
      PlaceFile(source, target);
    } else {
      fs_layer::DeleteFile(source);
    }
  }
  view.PumpEvents();
}
