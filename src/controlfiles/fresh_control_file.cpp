/*
 * Copies the main control file into a temporary replacement, putting the installation's settings
 * into the lines that hold known keys, and commits it only after the whole file was read. The
 * current section is carried from line to line, because a key counts only inside its own section.
 * Failures end in Refuse, before or instead of the commit. With no old file the result is the two
 * stamp lines alone.
 */
#include "controlfiles/fresh_control_file.h"

#include <string>

#include "controlfiles/dos_text.h"
#include "installation/temporary_names.h"
#include "host/file_system.h"
#include "host/replacement_file.h"
#include "host/text_encoding.h"
#include "support/text_utils.h"

namespace {

// Equals kMaxDosLine, so a line is rewritten under the same limit at which the reader cuts it.
constexpr unsigned kLineCapacity = 255;

struct KeyRow {
  std::string_view section;
  std::string_view key;
  std::string value;
};

// The rows in the order in which a line is tested against them.
std::vector<KeyRow> KeyTable(const InstallState& state) {
  // Sections and keys must be spelled in upper case here, since they are compared with upper-cased
  // words from the file.
  return {
      {"SYSTEM", "SYSOP", state.SysOpName.str()},
      {"SYSTEM", "BBSNAME", state.BbsName.str()},
      {"SYSTEM", "LOCATION", state.Location.str()},
      // The destination is the host's path, typed as UTF-8; the file is code page 866.
      {"SYSTEM", "PATH", Utf8ToCp866(state.DestDir.str())},
      {"MODEM", "INITSTRING", state.InitString.str()},
      {"MODEM", "ANSWERSTRING", state.AnswerString.str()},
      {"MODEM", "PORT", state.Port.str()},
      {"MODEM", "BAUDRATE", NumStr(state.BaudRate)},
      {"FILES&DIRS", "TEMPDIR", "C:\\"},
      {"FILES&DIRS", "LOGFILE", "kelvane.log"},
  };
}

bool OpensSection(const std::string& line) {
  const std::string trimmed = TrimSpaces(line);
  return !trimmed.empty() && trimmed[0] == '[';
}

void ApplyKeyTable(const std::vector<KeyRow>& table, const std::string& section, std::string& line) {
  // The first word is taken afresh for each row, from the line as earlier rows left it.
  for (const KeyRow& row : table) {
    if (row.section != section) continue;
    if (UpperStr(GetWord(1, line, kSpaceOnly)) == row.key) SetKeyValue(line, kLineCapacity, row.value);
  }
}

// Returns false in every case, so that a caller can log the reason and leave in one statement.
bool Refuse(const std::function<void(std::string_view)>& log_line, std::string_view reason) {
  if (log_line) log_line("kelvane.ctl was not changed: " + std::string(reason));
  return false;
}

}  // namespace

bool WriteFreshControlFile(const InstallState& state, const std::function<void()>& line_changed_notify,
                           const std::function<void(std::string_view)>& log_line,
                           const std::function<void(std::string_view)>& warn) {
  return WriteFreshControlFile(state, line_changed_notify, log_line, DateText(), {}, warn);
}

bool WriteFreshControlFile(const InstallState& state, const std::function<void()>& line_changed_notify,
                           const std::function<void(std::string_view)>& log_line,
                           std::string_view date_text, std::string_view directory,
                           const std::function<void(std::string_view)>& warn) {
  const std::string control_path =
      host::ResolvePath(AddBackslash(directory.empty() ? state.DestDir.str() : std::string(directory)) + "kelvane.ctl");

  DosTextReader reader(control_path);
  // A control file that exists but cannot be read must not be replaced by the stamp alone.
  if (!reader.IsOpen() && host::Exists(control_path)) return Refuse(log_line, "it cannot be read");
  ReplacementFile output(control_path, kControlFileTempName);
  if (!output.IsOpen()) return Refuse(log_line, output.Error());

  output.Write(DosLine("; == This config file was modified by Kelvane install program " + std::string(date_text) +
                       " =="));
  output.Write(DosLine(";"));

  const std::vector<KeyRow> table = KeyTable(state);
  std::string section;
  std::string line;
  while (reader.ReadLine(line)) {
    // Kept so that the notification below fires for lines whose text really differs, not for a key
    // that already had its value.
    const std::string original = line;
    // "[Modem]" gives "MODEM". This comes before the table is applied, so the section is up to
    // date for each line; lines ahead of the first header match no row.
    if (OpensSection(original)) section = UpperStr(GetWord(1, line, kSpaceAndBrackets));
    ApplyKeyTable(table, section, line);
    output.Write(line);
    output.Write("\r\n");
    if (line != original && line_changed_notify) line_changed_notify();
  }
  // A failed read ends the loop just as the end of the file does; without this test a shortened
  // copy would replace the original.
  if (reader.Failed()) {
    output.Discard();
    return Refuse(log_line, "reading it failed");
  }
  reader.Close();
  if (!output.Commit()) return Refuse(log_line, output.Error());
  // Told only after the commit, since until then the file still holds its long lines.
  if (warn && reader.CutLines() > 0) warn(CutLinesWarning("kelvane.ctl", reader.CutLines()));
  return true;
}
