#include "controlfiles/control_file_edit.h"

#include <array>

#include "controlfiles/dos_text.h"
#include "support/text_utils.h"

namespace {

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

class VectorSink : public LineSink {
 public:
  explicit VectorSink(std::vector<std::string>& lines) : lines_(lines) {}
  void Put(std::string_view line) override { lines_.emplace_back(line); }

 private:
  std::vector<std::string>& lines_;
};

}  // namespace

// One instruction applied to the lines of a control file as they pass, handing the result on
// line by line: what it hands on for a whole file is what rewriting the file for this
// instruction alone writes.
class KeyEditPass : public LineSink {
 public:
  KeyEditPass(const KeyEdit& edit, LineSink& next)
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

EditChain::EditChain(const std::vector<KeyEdit>& edits, LineSink& out) : out_(out), passes_(edits.size()) {
  for (std::size_t i = edits.size(); i-- > 0;) {
    LineSink& next = i + 1 < edits.size() ? *passes_[i + 1] : out;
    passes_[i] = std::make_unique<KeyEditPass>(edits[i], next);
  }
}

EditChain::~EditChain() = default;

void EditChain::Put(std::string_view line) {
  if (passes_.empty()) {
    out_.Put(line);
  } else {
    passes_.front()->Put(line);
  }
}

void EditChain::Finish() {
  for (const auto& pass : passes_) pass->Finish();
}

std::vector<std::string> EditLines(const std::vector<std::string>& lines, const std::vector<KeyEdit>& edits) {
  std::vector<std::string> result;
  VectorSink sink(result);
  EditChain chain(edits, sink);
  for (const std::string& line : lines) chain.Put(line);
  chain.Finish();
  return result;
}
