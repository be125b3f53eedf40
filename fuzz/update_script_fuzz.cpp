// The update interpreter on an arbitrary script and control file. The input holds a mode byte
// (bit 0: the installation is an alpha release; bit 1: its version is the second word of the
// script's first line, else empty), the script, a NUL byte, then the control file. The run must
// end, delete the script, leave no "install.tmp", and edit nothing but the occurrences of the
// sections that the script's instructions for the control file name:
// - the lines outside those occurrences survive unchanged and in order, each run of them in one
//   piece (a header of a named section counts as a run of its own, since lines may be inserted
//   on either side of it);
// - every line of the result is a line of the old file or comes from the script (a block line,
//   a single space for an empty one, or a first block line's text before its ";").
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "controlfiles/dos_text.h"
#include "controlfiles/update_script.h"
#include "fuzz_scratch.h"
#include "support/char_set.h"
#include "support/text_utils.h"

namespace {

constexpr char kControlFileName[] = "kelvane.ctl";

bool IsOperator(char c) { return c == '!' || c == '%' || c == '+'; }

// The headers ("[NAME]", upper-cased) of the sections that instructions for the control file
// name. Instructions for other files cannot touch it.
std::set<std::string> NamedHeaders(const std::vector<std::string>& script) {
  std::set<std::string> headers;
  for (const auto& line : script) {
    const std::string op = GetWord(1, line, kSpaceOnly);
    if (op.empty() || !IsOperator(op[0]) || GetWord(2, line, kSpaceOnly) == "V") continue;
    if (UpperStr(GetWord(2, line, kSpaceOnly).substr(0, 12)) != UpperStr(kControlFileName)) continue;
    headers.insert("[" + UpperStr(GetWord(3, line, kSpaceOnly).substr(0, 30)) + "]");
  }
  return headers;
}

// The runs of lines that no instruction may change, in file order.
std::vector<std::vector<std::string>> UntouchedRuns(const std::vector<std::string>& control,
                                                    const std::set<std::string>& named) {
  std::vector<std::vector<std::string>> runs(1);
  bool inside_named = false;
  for (const auto& line : control) {
    const std::string word = GetWord(1, line, kSpaceOnly);
    if (!word.empty() && word[0] == '[') {
      inside_named = named.count(UpperStr(word)) > 0;
      if (!runs.back().empty()) runs.emplace_back();
      runs.back().push_back(line);
      if (inside_named) runs.emplace_back();
    } else if (!inside_named) {
      runs.back().push_back(line);
    } else if (!runs.back().empty()) {
      runs.emplace_back();
    }
  }
  return runs;
}

// True when every run appears in Lines as a contiguous piece, the pieces in order and apart.
// Taking each run at its earliest place leaves the most room for the ones after it.
bool RunsAppearInOrder(const std::vector<std::vector<std::string>>& runs, const std::vector<std::string>& lines) {
  std::size_t from = 0;
  for (const auto& run : runs) {
    if (run.empty()) continue;
    bool found = false;
    for (std::size_t at = from; !found && at + run.size() <= lines.size(); ++at) {
      found = std::equal(run.begin(), run.end(), lines.begin() + static_cast<std::ptrdiff_t>(at));
      if (found) from = at + run.size();
    }
    if (!found) return false;
  }
  return true;
}

std::set<std::string> PossibleLines(const std::vector<std::string>& control, const std::vector<std::string>& script) {
  std::set<std::string> possible(control.begin(), control.end());
  possible.insert(" ");
  for (const auto& line : script) {
    possible.insert(line);
    possible.insert(GetWord(1, line, kSemicolonOnly));
  }
  return possible;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const unsigned mode = data[0];
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const auto split = input.find('\0');
  if (split == std::string::npos) return 0;
  const std::string script = input.substr(0, split);
  const std::string control = input.substr(split + 1);

  const std::string& dir = FreshScratchDirectory();
  WriteScratchFile(dir + "/kelvane.upd", script);
  WriteScratchFile(dir + "/" + kControlFileName, control);

  const std::vector<std::string> script_lines = SplitDosLines(script);
  const std::vector<std::string> control_lines = SplitDosLines(control);
  const auto runs = UntouchedRuns(control_lines, NamedHeaders(script_lines));
  const auto possible = PossibleLines(control_lines, script_lines);

  const auto saved_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  const bool alpha = (mode & 1) != 0;
  const std::string version = (mode & 2) && !script_lines.empty() ? GetWord(2, script_lines[0], kSpaceOnly) : "";
  RunUpdateScript("kelvane.upd", version, alpha, [](std::string_view) {});
  std::filesystem::current_path(saved_cwd);

  if (std::filesystem::exists(dir + "/kelvane.upd") || std::filesystem::exists(dir + "/install.tmp")) std::abort();
  const std::vector<std::string> result = SplitDosLines(ReadScratchFile(dir + "/" + kControlFileName));
  if (!RunsAppearInOrder(runs, result)) std::abort();
  for (const auto& line : result) {
    if (!possible.count(line)) std::abort();
  }
  return 0;
}
