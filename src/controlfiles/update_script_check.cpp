/*
 * Walks an update script line by line, turns what would go differently from how it reads into
 * findings and counts its version lines and instructions. CheckUpdateScript feeds the lines to one
 * ScriptChecker in order, numbered from 1, and then calls Finish, which closes the last
 * instruction and judges the last version line. Between lines the checker remembers the open
 * instruction and the last named version, so a finding about an instruction's block can appear
 * only once a later line, or Finish, ends it.
 */
#include "controlfiles/update_script_check.h"

#include <optional>
#include <vector>

#include "controlfiles/dos_text.h"
#include "controlfiles/update_instruction.h"
#include "controlfiles/update_script.h"
#include "support/text_utils.h"

namespace {

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// Rebuilds the operator from the parsed instruction, so that Instruction can compare it with the
// word in the script. A replace that applies to all occurrences gives "%A", a plain delete "!".
std::string OperatorText(const UpdateInstruction& instruction) {
  std::string op(1, instruction.kind == kDeleteKey ? '!' : (instruction.kind == kAddKey ? '+' : '%'));
  return instruction.all_occurrences ? op + "A" : op;
}

// Holds references to the findings and the callback and a view of the release, so the caller's
// objects must outlive it. At most one of block_of_ and deleted_at_ is nonzero, because
// EndInstruction clears both before Instruction sets one. Line numbers start at 1, which lets 0
// mean that none is open.
class ScriptChecker {
 public:
  ScriptChecker(std::string_view file, std::string_view release, CheckFindings& findings,
                const std::function<std::string(std::string_view)>& not_a_control_file)
      : file_(file), release_(release), findings_(findings), not_a_control_file_(not_a_control_file) {}

  void Line(int number, const std::string& line) {
    if (EndsUpdateBlock(line)) {
      // The previous instruction is closed first, while its line number and block count still
      // stand; Instruction would overwrite them.
      EndInstruction();
      if (line.starts_with("V ")) return VersionLine(number, line);
      UpdateInstruction instruction;
      if (ParseUpdateInstruction(line, instruction)) Instruction(number, line, instruction);
      return;
    }
    // Inside a block an indented instruction is only text to be added or put in place, so it is
    // counted as a block line, warned about and not checked as an instruction.
    if (block_of_) {
      // Blank lines count too, so an add followed by one blank line does not have an empty block.
      ++block_lines_;
      UpdateInstruction indented;
      if (ParseUpdateInstruction(line, indented))
        Warn(number, "indented instruction " + Quoted(GetWord(1, line, kSpaceOnly)) +
                         " is block text of the instruction on line " + std::to_string(block_of_) +
                         "; an instruction starts in the first column");
      return;
    }
    // Outside a block the upgrade tries every line as an instruction, indented or not.
    UpdateInstruction instruction;
    if (ParseUpdateInstruction(line, instruction)) {
      EndInstruction();
      Instruction(number, line, instruction);
      return;
    }
    // Keeps only the first line with text after a delete, so a delete gives one warning however
    // many lines follow it. Blank lines are ignored, and so is stray text when no delete is open.
    if (deleted_at_ && !first_passed_over_ && line.find_first_not_of(' ') != std::string::npos)
      first_passed_over_ = number;
  }

  UpdateScriptSummary Finish() {
    // No further line will close the last instruction, so its empty block or passed-over text
    // would go unreported without this call.
    EndInstruction();
    if (!last_version_) {
      Warn(0, "no version line: the instructions are applied only to installations whose release reads as empty");
    } else if (!release_.empty() && last_version_->second != release_) {
      Warn(last_version_->first, "the last version line names " + last_version_->second + ", not the release " +
                                     std::string(release_) + "; boards of " + std::string(release_) +
                                     " find no line of their release in the next upgrade's script");
    }
    return summary_;
  }

 private:
  void Warn(int line, std::string text) { findings_.push_back({file_, line, CheckFinding::kWarning, std::move(text)}); }
  void Error(int line, std::string text) { findings_.push_back({file_, line, CheckFinding::kError, std::move(text)}); }

  void VersionLine(int number, const std::string& line) {
    ++summary_.version_lines;
    const std::string version = GetWord(2, line, kSpaceOnly);
    if (version.empty()) {
      Warn(number, "the version line names no release");
    } else if (last_version_ && !ReleaseComesBefore(last_version_->second, version)) {
      // The comparison is strict, so a repeated version is warned about as well. "V 1.10" after "V
      // 1.9" also lands here, because ".10" sorts before ".9".
      Warn(number, "version " + version + " does not come after " + last_version_->second + " (line " +
                       std::to_string(last_version_->first) + "); a board of " + version +
                       " also receives the instructions between them");
    }
    // A version line without a name leaves the last one in place. One that is out of order still
    // becomes the last, so the next line is compared with its nearest named predecessor.
    if (!version.empty()) last_version_ = {number, version};
  }

  void Instruction(int number, const std::string& line, const UpdateInstruction& instruction) {
    ++summary_.instructions;
    const std::string op_word = GetWord(1, line, kSpaceOnly);
    // A word of one character is not compared; only text after the operator character can be an
    // unknown mark.
    if (op_word != OperatorText(instruction) && op_word.size() > 1)
      Warn(number, "operator " + Quoted(op_word) + " has an unknown mark; it is read as " +
                       Quoted(OperatorText(instruction)));
    if (!last_version_)
      Warn(number, "instruction before the first version line: it is applied only to installations whose "
                   "release reads as empty");
    const std::string file_word = GetWord(2, line, kSpaceOnly);
    // The parser has already shortened the name, so a word longer than the parsed field shows that
    // characters were cut off.
    if (file_word.size() > instruction.file_name.size())
      Warn(number, "file name " + Quoted(file_word) + " is longer than 12 characters; it is read as " +
                       Quoted(instruction.file_name));
    if (!IsPlainControlFileName(instruction.file_name)) {
      Warn(number, "the control file name " + Quoted(instruction.file_name) +
                       " is not a plain file name; the instruction is not applied");
    } else if (IsSetupOwnFileName(instruction.file_name)) {
      // The callback is asked last, and only about a name that is plain and not the setup
      // program's own, so an instruction gets at most one finding about which file it names.
      Error(number, Quoted(instruction.file_name) + " is a file of the setup program's own; the instruction is not applied");
    } else if (const std::string why = not_a_control_file_ ? not_a_control_file_(instruction.file_name) : std::string();
               !why.empty()) {
      Error(number, Quoted(instruction.file_name) + " is not a control file: " + why);
    }
    // Pairs each word as written with the field as parsed; read refers into the instruction, which
    // outlives this array.
    const struct {
      std::string_view what;
      std::string word;
      const std::string& read;
    } names[] = {{"section", GetWord(3, line, kSpaceOnly), instruction.section},
                 {"key", GetWord(4, line, kSpaceOnly), instruction.key}};
    for (const auto& name : names) {
      if (name.word.size() > name.read.size())
        Warn(number, std::string(name.what) + " " + Quoted(name.word) + " is longer than 30 characters; it is cut to " +
                         Quoted(name.read) + ", so the instruction edits another " + std::string(name.what) +
                         " or none");
    }
    // A delete takes no block, so the lines after it are watched for stray text instead of being
    // counted.
    if (instruction.kind == kDeleteKey) {
      deleted_at_ = number;
    } else {
      block_of_ = number;
      block_kind_replace_ = instruction.kind == kReplaceKey;
      block_lines_ = 0;
    }
  }

  // The instruction before the line now read has ended.
  void EndInstruction() {
    // Does nothing when no instruction is open, since both line numbers are then 0; the first line
    // of a script and Finish may therefore call it freely.
    if (block_of_ && block_lines_ == 0)
      Warn(block_of_, "instruction with an empty block: there is nothing to " +
                          std::string(block_kind_replace_ ? "put in place" : "add"));
    if (deleted_at_ && first_passed_over_)
      Warn(first_passed_over_, "text after the delete instruction on line " + std::to_string(deleted_at_) +
                                   " is passed over: a delete takes no block");
    block_of_ = deleted_at_ = first_passed_over_ = 0;
  }

  std::string file_;
  std::string_view release_;
  CheckFindings& findings_;
  const std::function<std::string(std::string_view)>& not_a_control_file_;
  UpdateScriptSummary summary_;
  std::optional<std::pair<int, std::string>> last_version_;
  int block_of_ = 0;  ///< the line of the add or replace whose block is being read
  bool block_kind_replace_ = false;
  int block_lines_ = 0;
  int deleted_at_ = 0;  ///< the line of the delete whose following lines are being read
  int first_passed_over_ = 0;
};

// The digits a release starts with, as a number; the rest of the text after them.
std::pair<unsigned long long, std::string_view> LeadingNumber(std::string_view text) {
  unsigned long long number = 0;
  std::size_t i = 0;
  // The limit stops the loop before the number can overflow: it is below 10^12 when a digit is
  // added, so the result stays below 10^13. Digits beyond that stay in the returned text. Text
  // without leading digits gives 0 and the whole text.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9' && number < 1'000'000'000'000ULL; ++i)
    number = number * 10 + static_cast<unsigned>(text[i] - '0');
  return {number, text.substr(i)};
}

}  // namespace

// "9.5" comes before "10.1" because 9 is less than 10, but "2.10" comes before "2.9" because the
// rest is compared as text. "2.5" comes before "2.50", being its prefix, and equal releases give
// false.
bool ReleaseComesBefore(std::string_view a, std::string_view b) {
  const auto [major_a, rest_a] = LeadingNumber(a);
  const auto [major_b, rest_b] = LeadingNumber(b);
  if (major_a != major_b) return major_a < major_b;
  return rest_a < rest_b;
}

UpdateScriptSummary CheckUpdateScript(std::string_view script, std::string_view file, std::string_view release,
                                      CheckFindings& findings,
                                      const std::function<std::string(std::string_view)>& not_a_control_file) {
  ScriptChecker checker(file, release, findings, not_a_control_file);
  int number = 0;
  for (const std::string& line : SplitDosLines(script)) checker.Line(++number, line);
  return checker.Finish();
}
