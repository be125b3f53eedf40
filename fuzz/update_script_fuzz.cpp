// The update interpreter on an arbitrary script and control file. It must end, and every line of
// the control file that lies outside the occurrences of the sections the script names survives,
// unchanged and in order.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "controlfiles/dos_text.h"
#include "controlfiles/update_script.h"
#include "fuzz_scratch.h"
#include "support/char_set.h"
#include "support/text_utils.h"

namespace {

void Write(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// The section headers ("[NAME]", upper-cased) that any instruction of the script names. A key
// that itself looks like a header could match a header line, so such scripts are not judged.
bool NamedHeaders(const std::vector<std::string>& script, std::set<std::string>& headers) {
  for (const auto& line : script) {
    const std::string op = GetWord(1, line, kSpaceOnly);
    if (op.empty() || (op[0] != '!' && op[0] != '%' && op[0] != '+')) continue;
    headers.insert("[" + UpperStr(GetWord(3, line, kSpaceOnly).substr(0, 30)) + "]");
    if (GetWord(4, line, kSpaceOnly).starts_with('[')) return false;
  }
  return true;
}

// True when every line of Needles appears in Haystack in the same order.
bool IsSubsequence(const std::vector<std::string>& needles, const std::vector<std::string>& haystack) {
  std::size_t i = 0;
  for (const auto& line : haystack) {
    if (i < needles.size() && line == needles[i]) ++i;
  }
  return i == needles.size();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const auto split = input.find('\0');
  if (split == std::string::npos) return 0;
  const std::string script = input.substr(0, split);
  const std::string control = input.substr(split + 1);

  const std::string& dir = FreshScratchDirectory();
  Write(dir + "/kelvane.upd", script);
  Write(dir + "/kelvane.ctl", control);

  std::set<std::string> headers;
  const bool judged = NamedHeaders(SplitDosLines(script), headers);
  std::vector<std::string> untouched;
  bool inside_named = false;
  for (const auto& line : SplitDosLines(control)) {
    const std::string word = GetWord(1, line, kSpaceOnly);
    if (!word.empty() && word[0] == '[') {
      inside_named = headers.count(UpperStr(word)) > 0;
      untouched.push_back(line);
    } else if (!inside_named) {
      untouched.push_back(line);
    }
  }

  const auto saved_cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  RunUpdateScript("kelvane.upd", "", false, [](std::string_view) {});
  std::filesystem::current_path(saved_cwd);

  if (std::filesystem::exists(dir + "/kelvane.upd") || std::filesystem::exists(dir + "/install.tmp")) std::abort();
  if (judged && !IsSubsequence(untouched, SplitDosLines(Read(dir + "/kelvane.ctl")))) std::abort();
  return 0;
}
