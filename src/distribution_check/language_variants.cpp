/*
 * Handles the control files of one language as they would stand on a board. The variants are taken
 * from the archive under their installed names, upgraded by a script in a directory of their own
 * and read back. The result can then be compared by sections and keys with what a newer release
 * ships.
 */
#include "distribution_check/language_variants.h"

#include "distribution_check/control_file_outline.h"
#include "distribution_check/instruction_replay.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "installation/distribution_archives.h"
#include "installation/install_state.h"
#include "support/text_utils.h"
#include "zip/zip_inspection.h"

namespace {

// "*.CT<digit>" of one language, as the control stage's rename rule reads a member's extension.
bool IsVariantOf(std::string_view name, int language) {
  const std::string upper = UpperStr(name);
  const std::size_t dot = upper.rfind('.');
  return dot != std::string::npos && upper.substr(dot + 1) == std::string("CT") + kLanguageDigits[language];
}

}  // namespace

BoardControlFiles ShippedControlFiles(std::string_view directory, int language) {
  BoardControlFiles files;
  const ZipArchiveReading archive = ReadZipArchive(host::Join(directory, kControlArchive),
                                                   [language](std::string_view name) { return IsVariantOf(name, language); });
  for (const ZipMemberReading& member : archive.members) {
    // A refused or damaged member is left out, as if the archive did not ship it.
    if (member.refusal || !member.data_error.empty() || !IsVariantOf(member.base_name, language)) continue;
    std::string installed = member.base_name;
    // The test above guarantees an extension of CT and a digit, so only the last character
    // changes: MENU.CT2 becomes MENU.CTL. The map key is in upper case, while the file keeps the
    // member's spelling.
    installed.back() = 'L';
    files.emplace(UpperStr(installed), BoardControlFile{installed, member.data});
  }
  return files;
}

// The reverse of the renaming above: MENU.CTL with the digit 2 gives MENU.CT2.
std::string VariantName(std::string_view installed, int language) {
  std::string name(installed);
  if (!name.empty()) name.back() = kLanguageDigits[language];
  return name;
}

std::vector<OutlineDifference> OutlineDifferences(const BoardControlFiles& upgraded, const BoardControlFiles& fresh) {
  std::vector<OutlineDifference> differences;
  for (const auto& [name, file] : fresh) {
    const auto found = upgraded.find(name);
    // Files on one side only are not compared.
    if (found == upgraded.end()) continue;
    const ControlFileOutline have = OutlineOf(found->second.bytes), want = OutlineOf(file.bytes);
    for (const std::string& section : want.sections)
      if (!have.HasSection(section)) differences.push_back({name, OutlineDifference::kMissingSection, section, {}});
    // Keys are reported only where the section itself is there. A missing section with five keys
    // gives one difference, not six; the left-over keys below follow the same rule.
    for (const OutlineEntry& entry : want.keys)
      if (have.HasSection(entry.section) && !have.HasKey(entry.section, entry.key))
        differences.push_back({name, OutlineDifference::kMissingKey, entry.section, entry.key});
    for (const std::string& section : have.sections)
      if (!want.HasSection(section)) differences.push_back({name, OutlineDifference::kLeftSection, section, {}});
    for (const OutlineEntry& entry : have.keys)
      if (want.HasSection(entry.section) && !want.HasKey(entry.section, entry.key))
        differences.push_back({name, OutlineDifference::kLeftKey, entry.section, entry.key});
  }
  return differences;
}

std::optional<BoardControlFiles> UpgradedByScript(const BoardControlFiles& files, std::string_view script_text,
                                                  std::string_view version, bool is_alpha, const std::string& directory) {
  if (!host::MakeDirectory(directory) || !WriteBoardControlFiles(files, directory)) return std::nullopt;
  // The outcomes of the single instructions are dropped; only a script without a line for Version
  // counts as failure here.
  if (!ReplayInstructions(script_text, version, is_alpha, directory)) return std::nullopt;
  // The replay has put the current directory back, so a relative Directory still means the same
  // place.
  return ReadBoardControlFiles(directory);
}
