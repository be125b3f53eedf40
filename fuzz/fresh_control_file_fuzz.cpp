// The control-file writer on an arbitrary control file (the input holds a settings text, a NUL
// byte, then the control file). The result is the two stamp lines followed by every line of the
// old file in order; a line differs only when its first word is one of the ten keys, and then it
// starts with that word as spelled, one space and the key's value; the notification comes once
// per changed line, and no temporary file stays.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "controlfiles/dos_text.h"
#include "controlfiles/fresh_control_file.h"
#include "fuzz_scratch.h"
#include "installation/install_state.h"
#include "support/char_set.h"
#include "support/text_utils.h"

namespace {

void Check(bool holds) {
  if (!holds) std::abort();
}

// What the dialog lets a person type: no line ends and no end-of-file mark.
std::string Typed(std::string text) {
  for (char& c : text)
    if (c == '\r' || c == '\n' || c == '\x1a') c = ' ';
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\0');
  if (split == std::string::npos) return 0;
  const std::string typed = Typed(input.substr(0, split));
  const std::string control = input.substr(split + 1);

  const std::string& dir = FreshScratchDirectory();
  WriteScratchFile(dir + "/kelvane.ctl", control);
  InstallState state;
  state.DestDir = dir;
  state.SysOpName = typed;
  state.BbsName = typed.substr(typed.size() / 2);
  state.Location = typed.substr(typed.size() / 3);
  state.InitString = typed;
  state.AnswerString = typed.substr(typed.size() / 4);
  state.Port = typed.substr(0, 1);
  state.BaudRate = StrToNum(typed);
  const std::map<std::string, std::string> values = {
      {"SYSOP", state.SysOpName.str()},       {"BBSNAME", state.BbsName.str()},
      {"LOCATION", state.Location.str()},     {"PATH", state.DestDir.str()},
      {"INITSTRING", state.InitString.str()}, {"ANSWERSTRING", state.AnswerString.str()},
      {"PORT", state.Port.str()},             {"BAUDRATE", NumStr(state.BaudRate)},
      {"TEMPDIR", "C:\\"},                    {"LOGFILE", "kelvane.log"}};

  int notified = 0;
  Check(WriteFreshControlFile(state, [&notified] { ++notified; }, {}, "01-02-1998"));
  Check(!std::filesystem::exists(dir + "/kelctl.$$$"));

  const std::vector<std::string> before = SplitDosLines(control);
  const std::vector<std::string> after = SplitDosLines(ReadScratchFile(dir + "/kelvane.ctl"));
  Check(after.size() == before.size() + 2);
  Check(after[0] == "; == This config file was modified by Kelvane install program 01-02-1998 ==" && after[1] == ";");
  int changed = 0;
  for (std::size_t i = 0; i < before.size(); ++i) {
    const std::string& line = after[i + 2];
    if (line == before[i]) continue;
    ++changed;
    const std::string key = GetWord(1, before[i], kSpaceOnly);
    const auto value = values.find(UpperStr(key));
    Check(value != values.end());
    const std::string start = CutAt(key + " " + value->second, kMaxDosLine);
    Check(line.starts_with(start));
  }
  Check(notified == changed);
  return 0;
}
