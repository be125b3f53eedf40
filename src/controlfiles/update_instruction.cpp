#include "controlfiles/update_instruction.h"

#include "platform/file_system.h"
#include "platform/replacement_file.h"
#include "support/bounded_string.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

constexpr std::size_t kOperatorCapacity = 2;
constexpr std::size_t kFileNameCapacity = 12;
constexpr std::size_t kNameCapacity = 30;
constexpr std::string_view kTempName = "install.tmp";

bool IsOperator(char c) { return c == '!' || c == '%' || c == '+'; }

// A line in the first column of which an instruction or a version line starts.
bool EndsBlock(std::string_view line) {
  return (!line.empty() && IsOperator(line[0])) || line.starts_with("V ");
}

// Reads the block of an add or replace. The line that ends it waits for the script loop.
void ReadBlock(UpdateRun& run) {
  run.block.Clear();
  std::string line;
  while (run.script.ReadLine(line)) {
    if (EndsBlock(line)) {
      run.pending = line;
      run.has_pending = true;
      return;
    }
    const bool last_of_script = run.script.AtEnd();
    run.block.Add(line.empty() && !last_of_script ? std::string_view(" ") : std::string_view(line));
  }
}

bool IsCommentLine(const std::string& line) { return GetWord(1, line, kSpaceOnly) == ";"; }

// Copies the lines of one control file to its replacement, editing the occurrences of a section.
class ControlFileEdit {
 public:
  ControlFileEdit(DosTextReader& in, ReplacementFile& out, const UpdateInstruction& instruction,
                  const OwnedLines& block)
      : in_(in),
        out_(out),
        instruction_(instruction),
        block_(block),
        header_("[" + UpperStr(instruction.section) + "]"),
        key_(UpperStr(instruction.key)) {}

  void Run() {
    bool first_occurrence = true;
    bool examine_current = false;
    while (FindOccurrence(examine_current)) {
      const Stop stop = FindKey();
      if (instruction_.kind == kAddKey && stop == Stop::kKeyLine) {
        Copy(line_);
        break;
      }
      examine_current = Edit(stop, first_occurrence);
      if (!instruction_.all_occurrences) break;
      first_occurrence = false;
    }
    while (in_.ReadLine(line_)) Copy(line_);
  }

 private:
  enum class Stop { kKeyLine, kOccurrenceEnd, kFileEnd };

  void Copy(std::string_view line) {
    out_.Write(line);
    out_.Write("\r\n");
  }

  bool IsHeader(const std::string& line) const { return UpperStr(GetWord(1, line, kSpaceOnly)) == header_; }
  bool IsKeyLine(const std::string& line) const { return UpperStr(GetWord(1, line, kSpaceOnly)) == key_; }
  static bool EndsOccurrence(const std::string& line) { return GetWord(1, line, kSpaceOnly).starts_with('['); }

  // Copies lines up to and including the section header. A later search first examines the
  // line that ended the previous occurrence, which is already copied. False when no header
  // follows or the header is the last line.
  bool FindOccurrence(bool examine_current) {
    bool found = examine_current && IsHeader(line_);
    while (!found && in_.ReadLine(line_)) {
      Copy(line_);
      found = IsHeader(line_);
    }
    return found && !in_.AtEnd();
  }

  // Copies the lines of the occurrence before the key line; the line where it stops is not copied.
  Stop FindKey() {
    while (in_.ReadLine(line_)) {
      if (EndsOccurrence(line_)) return Stop::kOccurrenceEnd;
      if (IsKeyLine(line_)) return Stop::kKeyLine;
      Copy(line_);
    }
    return Stop::kFileEnd;
  }

  // Drops the comment lines after a key line; true with the first other line in line_.
  bool SkipCommentLines() {
    while (in_.ReadLine(line_)) {
      if (!IsCommentLine(line_)) return true;
    }
    return false;
  }

  void WriteWholeBlock() {
    for (std::int32_t i = 0; i < block_.Count(); ++i) Copy(block_.At(i));
  }

  // Carries out the instruction where the key search stopped; true when line_ is a copied
  // line that the next occurrence search examines first.
  bool Edit(Stop stop, bool first_occurrence) {
    if (stop == Stop::kKeyLine) {
      const bool line_follows = SkipCommentLines();
      if (instruction_.kind == kReplaceKey && !(line_follows && IsKeyLine(line_))) WriteWholeBlock();
      if (line_follows) Copy(line_);
      return line_follows;
    }
    if (instruction_.kind == kAddKey) {
      if (first_occurrence) {
        WriteWholeBlock();
      } else if (block_.Count() > 0) {
        Copy(GetWord(1, block_.At(0), kSemicolonOnly));
      }
    }
    if (stop == Stop::kFileEnd) return false;
    Copy(line_);
    return true;
  }

  DosTextReader& in_;
  ReplacementFile& out_;
  const UpdateInstruction& instruction_;
  const OwnedLines& block_;
  const std::string header_;
  const std::string key_;
  std::string line_;
};

}  // namespace

bool ParseUpdateInstruction(std::string_view line, UpdateInstruction& instruction) {
  if (GetWord(2, line, kSpaceOnly) == "V") return false;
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
  instruction.all_occurrences = op.size() == 2 && op[1] == 'A';
  instruction.file_name = CutAt(GetWord(2, line, kSpaceOnly), kFileNameCapacity);
  instruction.section = CutAt(GetWord(3, line, kSpaceOnly), kNameCapacity);
  instruction.key = CutAt(GetWord(4, line, kSpaceOnly), kNameCapacity);
  return true;
}

OwnedLines::~OwnedLines() {
  for (char* text : owned_) DisposeStr(text);
}

void OwnedLines::Add(std::string_view text) {
  owned_.push_back(NewStr(text));
  lines_.Insert(owned_.back());
  lengths_.push_back(text.size());
}

void OwnedLines::Clear() {
  lines_.Clear();
  lengths_.clear();
}

std::string_view OwnedLines::At(std::int32_t index) const {
  return std::string_view(lines_.At(index), lengths_[static_cast<std::size_t>(index)]);
}

bool UpdateRun::NextLine(std::string& line) {
  if (has_pending) {
    line = pending;
    has_pending = false;
    return true;
  }
  return script.ReadLine(line);
}

void UpdateRun::Report(std::string_view text) {
  any_failure = true;
  if (log_line) log_line(text);
}

bool IsPlainControlFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\*?") != std::string_view::npos) return false;
  return UpperStr(name) != UpperStr(kTempName);
}

void ApplyUpdateInstruction(const UpdateInstruction& instruction, UpdateRun& run) {
  run.control_file_existed = false;
  const std::string& name = instruction.file_name;
  if (!IsPlainControlFileName(name)) {
    run.Report("\"" + name + "\" is not a plain file name; the instruction is not applied");
    return;
  }
  if (!FileFound(name)) return;
  run.control_file_existed = true;
  if (instruction.kind != kDeleteKey) ReadBlock(run);

  const std::string path = fs_layer::ResolvePath(name);
  DosTextReader in(path);
  if (!in.IsOpen()) {
    run.Report(name + " was not changed: it cannot be read");
    return;
  }
  ReplacementFile out(path, kTempName);
  if (!out.IsOpen()) {
    run.Report(name + " was not changed: " + out.Error());
    return;
  }
  ControlFileEdit(in, out, instruction, run.block).Run();
  if (in.Failed()) {
    out.Discard();
    run.Report(name + " was not changed: reading it failed");
    return;
  }
  if (!out.Commit()) run.Report(name + " was not changed: " + out.Error());
}
