#include "setup_dialog/go_sequence.h"

#include <array>
#include <optional>
#include <string>

#include "controlfiles/installed_version.h"
#include "installation/user_languages.h"
#include "platform/file_system.h"
#include "platform/host_path.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

constexpr std::size_t kPathCapacity = decltype(InstallState::DestDir)::kCapacity;

constexpr std::array<const char*, 4> kCheckedArchives = {"kbase.zip", "kctl.zip", "kdoc.zip", "kmisc.zip"};

// One trailing delimiter goes, unless the text is the root itself.
std::string WithoutTrailingDelimiter(std::string path) {
  if (!path.empty() && path.back() == host::kDelimiter && !host::IsRoot(path)) path.pop_back();
  return path;
}

// The run changes the current directory, so a relative path typed by the user is taken relative
// to the directory that is current when Go is pressed; an empty one means that directory.
std::string Absolute(std::string_view path) { return host::Absolute(path, fs_layer::CurrentDirectory()); }

int DocLanguageOf(int index) { return index == 0 ? kEnglish : kRussian; }

}  // namespace

GoOutcome RunGoSequence(const SetupChoices& choices, InstallState& state, MessageTable& active_table,
                        const std::function<void(std::string_view)>& show_message,
                        bool report_empty_destination) {
  const std::string dest_dir = WithoutTrailingDelimiter(choices.inst_to);
  state.DestDir = dest_dir;
  state.SourceDir = choices.inst_from;
  state.Upgrade = choices.upgrade;
  state.DocLanguage = DocLanguageOf(choices.lang_doc_index);
  switch (choices.lang_prog_index) {
    case 0: state.MsgLanguage = kEnglish; break;
    case 1: state.MsgLanguage = kRussian; break;
    case 2: state.MsgLanguage = kGerman; break;
    default: break;
  }
  active_table = DefaultMessageTable();
  auto refuse = [&](int entry) {
    show_message(MessageText(active_table[entry]));
    return GoOutcome::kStopped;
  };

  if (dest_dir.empty()) return report_empty_destination ? refuse(kMsgBadDestination) : GoOutcome::kStopped;

  // A path that does not fit its field would be cut into a different directory.
  const std::string absolute_dest = Absolute(dest_dir);
  if (absolute_dest.size() > kPathCapacity) return refuse(kMsgBadDestination);
  const std::string absolute_source = Absolute(choices.inst_from);
  if (absolute_source.size() > kPathCapacity) return refuse(kMsgNoInstallFiles);
  state.DestDir = absolute_dest;
  state.SourceDir = absolute_source;

  if (state.Upgrade) {
    const InstalledVersion installed = ReadInstalledVersion(state.DestDir);
    state.PrevVersion = installed.version;
    state.PrevVersionIsAlpha = installed.is_alpha;
    // Without the installed version the update script would be applied from a guess.
    if (!installed.readable) return refuse(kMsgBadDestination);
  }

  const std::string source_prefix = AddBackslash(state.SourceDir);
  for (const char* archive : kCheckedArchives)
    if (!FileFound(source_prefix + archive)) return refuse(kMsgNoInstallFiles);

  if (!IsDirectory(state.DestDir) && !fs_layer::MakeDirectory(state.DestDir)) return refuse(kMsgBadDestination);
  fs_layer::ChangeDirectory(state.DestDir);

  const std::optional<std::uint64_t> free_space = fs_layer::FreeSpace(state.DestDir);
  if (free_space && *free_space < kRequiredFreeSpace) {
    const std::string text = std::string(active_table[kMsgNoDiskSpace].str()) +
                             NumStr(static_cast<std::int32_t>(kRequiredFreeSpace)) +
                             active_table[kMsgBytesNeeded].str();
    show_message(MessageText(text));
    return GoOutcome::kStopped;
  }

  if (choices.lang_user_index >= 0 && choices.lang_user_index < static_cast<int>(kUserLanguageSets.size())) {
    const UserLanguages& languages = kUserLanguageSets[static_cast<std::size_t>(choices.lang_user_index)].languages;
    state.UseEnglish = languages.english;
    state.UseRussian = languages.russian;
    state.UseGerman = languages.german;
  }
  return GoOutcome::kReady;
}
