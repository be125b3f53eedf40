/*
 * Splits a script line into an instruction and judges whether the file name it gives may be
 * edited. Parsing does not check the name, so callers need the two name tests before they act on
 * it.
 */
#include "controlfiles/update_instruction.h"

#include "host/host_path.h"
#include "installation/own_names.h"
#include "installation/temporary_names.h"
#include "support/bounded_string.h"
#include "support/text_utils.h"

namespace {

constexpr std::size_t kOperatorCapacity = 2;
constexpr std::size_t kFileNameCapacity = 12;
constexpr std::size_t kNameCapacity = 30;

}  // namespace

bool ParseUpdateInstruction(std::string_view line, UpdateInstruction& instruction) {
  if (GetWord(2, line, kSpaceOnly) == "V") return false;
  // Cutting to two characters makes "+ABC" count as "+A".
  const std::string op = CutAt(GetWord(1, line, kSpaceOnly), kOperatorCapacity);
  if (op.empty()) return false;
  switch (op[0]) {
    case '!':
      instruction.kind = kDeleteKey;
      break;
    case '+':
      instruction.kind = kAddKey;
      break;
    case '%':
      instruction.kind = kReplaceKey;
      break;
    default:
      return false;
  }
  // The "A" is case-sensitive: "%A" edits every occurrence of the section, "%a" or "%" just the
  // first.
  instruction.all_occurrences = op.size() == 2 && op[1] == 'A';
  instruction.file_name = CutAt(GetWord(2, line, kSpaceOnly), kFileNameCapacity);
  instruction.section = CutAt(GetWord(3, line, kSpaceOnly), kNameCapacity);
  instruction.key = CutAt(GetWord(4, line, kSpaceOnly), kNameCapacity);
  return true;
}

bool IsPlainControlFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\*?") != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  if (!host::IsOrdinaryFileName(name)) return false;
  // Compared in upper case, so that no spelling of the temporary file's name passes as a control
  // file.
  return UpperStr(name) != UpperStr(kUpdateTempName);
}

bool IsSetupOwnFileName(std::string_view name) {
  const std::string upper = UpperStr(name);
  for (std::string_view own : kProgramOwnNames)
    if (UpperStr(own) == upper) return true;
  return false;
}
