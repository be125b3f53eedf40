#include "controlfiles/update_instruction.h"

#include <array>
#include <memory>
#include <utility>

#include "platform/file_system.h"
#include "platform/replacement_file.h"
#include "support/bounded_string.h"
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

// Upper-casing of single characters, as UpperStr does it.
const std::array<char, 256>& UpperChars() {
  static const std::array<char, 256> table = [] {
    std::array<char, 256> upper{};
    for (int c = 0; c < 256; ++c) upper[c] = UpperStr(std::string(1, static_cast<char>(c)))[0];
    return upper;
  }();
  return table;
}

// The first word of a line with the space as the only separator (GetWord(1, line, kSpaceOnly)).
std::string_view FirstWord(std::string_view line) {
  line = line.substr(0, kMaxDosLine);
  const std::size_t start = line.find_first_not_of(' ');
  if (start == std::string_view::npos) return {};
  return line.substr(start, line.find(' ', start) - start);
}

// True when Word upper-cased equals Upper.
bool EqualsUpperCased(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  const auto& table = UpperChars();
  for (std::size_t i = 0; i < word.size(); ++i)
    if (table[static_cast<unsigned char>(word[i])] != upper[i]) return false;
  return true;
}

// Where the lines of a control file go.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Put(std::string_view line) = 0;
};

class ReplacementSink : public LineSink {
 public:
  explicit ReplacementSink(ReplacementFile& out) : out_(out) {}
  void Put(std::string_view line) override {
    out_.Write(line);
    out_.Write("\r\n");
  }

 private:
  ReplacementFile& out_;
};

// One instruction applied to the lines of a control file as they pass, handing the result on
// line by line: what it hands on for a whole file is what rewriting the file for this
// instruction alone writes. Put takes the lines in order, Finish tells that the file has ended.
class ControlFileEdit : public LineSink {
 public:
  ControlFileEdit(const PendingEdit& edit, LineSink& next)
      : instruction_(edit.instruction),
        block_(edit.block),
        next_(next),
        header_("[" + UpperStr(edit.instruction.section) + "]"),
        key_(UpperStr(edit.instruction.key)) {}

  void Put(std::string_view line) override {
    switch (state_) {
      case State::kCopyRest:
        next_.Put(line);
        return;
      case State::kSeekHeader:
        next_.Put(line);
        if (IsHeader(line)) state_ = State::kHeaderFound;
        return;
      case State::kHeaderFound:
      case State::kSeekKey:
        state_ = State::kSeekKey;
        SeekKey(line);
        return;
      case State::kSkipComments:
        if (IsCommentLine(line)) return;
        if (instruction_.kind == kReplaceKey && !IsKeyLine(line)) PutBlock();
        next_.Put(line);
        Edited(line);
        return;
    }
  }

  void Finish() {
    // A header on the file's last line leaves it unchanged; an occurrence that runs to the end
    // of the file ends there.
    if (state_ == State::kSeekKey && instruction_.kind == kAddKey) InsertAtOccurrenceEnd();
    if (state_ == State::kSkipComments && instruction_.kind == kReplaceKey) PutBlock();
  }

 private:
  enum class State {
    kSeekHeader,    // copying lines up to a header of the section
    kHeaderFound,   // a header was the last line so far
    kSeekKey,       // inside an occurrence, before its key line
    kSkipComments,  // dropping a key line's comment lines
    kCopyRest,      // done: copying the rest unchanged
  };

  bool IsHeader(std::string_view line) const { return EqualsUpperCased(FirstWord(line), header_); }
  bool IsKeyLine(std::string_view line) const { return EqualsUpperCased(FirstWord(line), key_); }
  static bool IsCommentLine(std::string_view line) { return FirstWord(line) == ";"; }
  static bool EndsOccurrence(std::string_view line) { return FirstWord(line).starts_with('['); }

  void SeekKey(std::string_view line) {
    if (EndsOccurrence(line)) {
      if (instruction_.kind == kAddKey) InsertAtOccurrenceEnd();
      next_.Put(line);
      Edited(line);
    } else if (IsKeyLine(line)) {
      // A key that is present is not added again, in this or any later occurrence.
      if (instruction_.kind == kAddKey) {
        next_.Put(line);
        state_ = State::kCopyRest;
      } else {
        state_ = State::kSkipComments;
      }
    } else {
      next_.Put(line);
    }
  }

  void PutBlock() {
    for (const std::string& line : block_) next_.Put(line);
  }

  // The first occurrence receives the whole block, each later one the first block line's text
  // before its ";".
  void InsertAtOccurrenceEnd() {
    if (first_occurrence_) {
      PutBlock();
    } else if (!block_.empty()) {
      next_.Put(GetWord(1, block_.front(), kSemicolonOnly));
    }
  }

  // After an occurrence was edited with Line, already handed on, as the line that ended it:
  // the next occurrence search starts by examining that line.
  void Edited(std::string_view line) {
    if (!instruction_.all_occurrences) {
      state_ = State::kCopyRest;
      return;
    }
    first_occurrence_ = false;
    state_ = IsHeader(line) ? State::kHeaderFound : State::kSeekHeader;
  }

  const UpdateInstruction& instruction_;
  const std::vector<std::string>& block_;
  LineSink& next_;
  const std::string header_;
  const std::string key_;
  State state_ = State::kSeekHeader;
  bool first_occurrence_ = true;
};

// At most this many instructions, or block lines of this many bytes, wait to be written at a time.
constexpr std::size_t kMaxPendingEdits = 64;
constexpr std::size_t kMaxPendingBlockBytes = 64 * 1024;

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

bool EndsUpdateBlock(std::string_view line) { return EndsBlock(line); }

bool IsPlainControlFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  if (name.find_first_of("/\\*?") != std::string_view::npos || name.find('\0') != std::string_view::npos) return false;
  return UpperStr(name) != UpperStr(kTempName);
}

void ApplyUpdateInstruction(const UpdateInstruction& instruction, UpdateRun& run) {
  run.control_file_existed = false;
  const std::string& name = instruction.file_name;
  if (!IsPlainControlFileName(name)) {
    WritePendingEdits(run);
    run.Report("\"" + name + "\" is not a plain file name; the instruction is not applied");
    return;
  }
  if (!run.directory.HasVisibleFile(name)) return;
  run.control_file_existed = true;
  PendingEdit edit{instruction, {}};
  if (instruction.kind != kDeleteKey) {
    ReadBlock(run);
    for (std::int32_t i = 0; i < run.block.Count(); ++i) edit.block.emplace_back(run.block.At(i));
  }

  const std::string path = run.directory.Resolve(name);
  if (path != run.edits_path) WritePendingEdits(run);
  run.edits_path = path;
  for (const std::string& line : edit.block) run.edits_block_bytes += line.size();
  run.edits.push_back(std::move(edit));
  if (run.edits.size() >= kMaxPendingEdits || run.edits_block_bytes >= kMaxPendingBlockBytes) WritePendingEdits(run);
}

void WritePendingEdits(UpdateRun& run) {
  if (run.edits.empty()) return;
  const std::vector<PendingEdit> edits = std::move(run.edits);
  const std::string path = std::move(run.edits_path);
  run.edits.clear();
  run.edits_path.clear();
  run.edits_block_bytes = 0;
  auto report_each = [&](std::string_view why) {
    for (const PendingEdit& edit : edits) run.Report(edit.instruction.file_name + " was not changed: " + std::string(why));
  };

  DosTextReader in(path);
  if (!in.IsOpen()) {
    report_each("it cannot be read");
    return;
  }
  ReplacementFile out(path, kTempName);
  if (!out.IsOpen()) {
    report_each(out.Error());
    return;
  }

  // Each instruction's edit takes the lines that the one before it hands on.
  ReplacementSink file_sink(out);
  std::vector<std::unique_ptr<ControlFileEdit>> passes(edits.size());
  for (std::size_t i = edits.size(); i-- > 0;) {
    LineSink& next = i + 1 < edits.size() ? *passes[i + 1] : static_cast<LineSink&>(file_sink);
    passes[i] = std::make_unique<ControlFileEdit>(edits[i], next);
  }
  std::string line;
  while (in.ReadLine(line)) passes.front()->Put(line);
  for (const auto& pass : passes) pass->Finish();
  if (in.Failed()) {
    out.Discard();
    report_each("reading it failed");
    return;
  }
  if (!out.Commit()) report_each(out.Error());
}
