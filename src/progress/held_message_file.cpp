/*
 * Holds an upgrade's new message file under a second name in DestDir until it is committed or
 * discarded, with the file's presence on disk as the only record that one is held.
 */
#include "progress/held_message_file.h"

#include "host/file_system.h"
#include "host/host_path.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

std::string HeldPath(const InstallState& state) { return host::Join(state.DestDir.str(), kHeldMessageFile); }

}  // namespace

std::string_view MessageFilePlacementName(const InstallState& state) {
  return state.Upgrade ? kHeldMessageFile : kMainMessageFile;
}

bool IsMainMessageFile(std::string_view member, const InstallState& state) {
  return state.Stage == stBase && UpperStr(member) == UpperStr(kMainMessageFile);
}

bool HoldsMessageFile(const InstallState& state) { return FileFound(HeldPath(state)); }

std::string HeldMessageFileBytes(const InstallState& state) {
  return host::ReadFile(HeldPath(state)).value_or(std::string());
}

bool CommitHeldMessageFile(const InstallState& state) {
  const std::string held = HeldPath(state);
  // Nothing held counts as success, so a fresh install can commit too.
  if (!FileFound(held)) return true;
  // Synced first, so that a power loss after the rename cannot leave the main name on bytes that
  // never reached the disk.
  host::SyncFileSystem(state.DestDir.str());
  return host::RenameFile(held, host::Join(state.DestDir.str(), kMainMessageFile));
}

void DiscardHeldMessageFile(const InstallState& state) {
  const std::string held = HeldPath(state);
  if (FileFound(held)) host::DeleteFile(held);
}
