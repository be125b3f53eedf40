#include "controlfiles/update_script.h"

#include <algorithm>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "controlfiles/control_file_edit.h"
#include "controlfiles/dos_text.h"
#include "controlfiles/owned_lines.h"
#include "controlfiles/update_instruction.h"
#include "installation/temporary_names.h"
#include "host/directory_index.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/replacement_file.h"
#include "support/bounded_string.h"
#include "support/file_utils.h"
#include "support/text_utils.h"

namespace {

constexpr std::size_t kScriptNameCapacity = 80;

bool IsOperator(char c) { return c == '!' || c == '%' || c == '+'; }

// A line in the first column of which an instruction or a version line starts.
bool EndsBlock(std::string_view line) {
  return (!line.empty() && IsOperator(line[0])) || line.starts_with("V ");
}

// Writes the edited file and keeps its bytes, so that a result equal to the file is found.
class ReplacementSink : public LineSink {
 public:
  explicit ReplacementSink(ReplacementFile& out) : out_(out) {}
  void Put(std::string_view line) override {
    out_.Write(line);
    out_.Write("\r\n");
    bytes_.append(line);
    bytes_.append("\r\n");
  }
  const std::string& Bytes() const { return bytes_; }

 private:
  ReplacementFile& out_;
  std::string bytes_;
};

// The alpha adjustment lists the text after "V " of every line that starts so.
bool IsVersionListLine(std::string_view line) { return line.size() > 2 && line.starts_with("V "); }

// For an alpha release the instructions start one version line earlier: at the entry before
// the version, or, when no entry equals the version, at the second-to-last entry. With fewer
// than two entries and no equal one the version stays.
void AdjustAlphaVersion(const std::vector<std::string>& versions, std::string& version) {
  bool found = false;
  for (std::size_t i = 0; i < versions.size(); ++i) {
    if (versions[i] != version) continue;
    found = true;
    if (i > 0) version = versions[i - 1];
  }
  if (!found && versions.size() >= 2) version = versions[versions.size() - 2];
}

void AdjustAlphaVersion(const std::string& script_name, std::string& version) {
  DosTextReader script(script_name);
  std::vector<std::string> versions;
  std::string line;
  while (script.ReadLine(line)) {
    if (IsVersionListLine(line)) versions.emplace_back(std::string_view(line).substr(2));
  }
  AdjustAlphaVersion(versions, version);
}

// The line from which the instructions for Version are carried out.
bool IsStartLine(std::string_view line, const std::string& version) {
  return line.starts_with('V') && GetWord(2, line, kSpaceOnly) == version;
}

// One pass over the script, from the line after the version line on. The script is read here
// alone: a block is read ahead up to the line that ends it, which then waits as the next line.
// Every instruction of the run waits as an edit of its control file; at the end each file is
// written once, in one pass through all of its edits, and holds exactly what carrying them out one
// by one gives. So a run that is killed leaves each control file either as it was or with every
// change of the run, never with the changes of some releases only. The file is replaced only by
// a complete synced copy; when it cannot be, it stays as it was and the run reports why, once for
// each of its instructions.
class UpdateRun {
 public:
  UpdateRun(std::string_view script_name, OwnedLines& block_lines,
            const std::function<void(std::string_view)>& log, const std::function<void(std::string_view)>& warn,
            const UpdateScriptWatch* watch)
      : script_(script_name), block_(block_lines), log_line_(log), warn_(warn), watch_(watch) {}

  bool IsOpen() const { return script_.IsOpen(); }
  void SkipToVersionLine(const std::string& version);
  void CarryOut(const std::function<void()>& pump);
  bool ReadToItsEnd() const { return !script_.Failed(); }
  std::size_t ScriptCutLines() const { return script_.CutLines(); }
  /// Reports a refusal or failure and remembers that one happened.
  void Report(std::string_view text);
  /// Reports an instruction that is passed over while the rest of the script is applied: a log
  /// line and a warning, not a failure.
  void PassOver(std::string_view text);
  bool AnyFailure() const { return any_failure_; }

 private:
  struct FileEdits {
    std::string path;
    std::vector<KeyEdit> edits;
  };

  bool NextLine(std::string& line);
  void ReadBlock();
  void Apply(const UpdateInstruction& instruction);
  void WriteEdits(const FileEdits& file);
  bool IsText(const std::string& path);

  DosTextReader script_;
  std::string pending_;
  bool has_pending_ = false;
  OwnedLines& block_;
  const std::function<void(std::string_view)>& log_line_;
  const std::function<void(std::string_view)>& warn_;
  const UpdateScriptWatch* watch_;
  bool any_failure_ = false;
  // The current directory, which holds the control files; the run is the only one to change it.
  host::DirectoryIndex directory_{""};
  // The edits of each control file (its path as found), in the order the files were first named.
  std::vector<FileEdits> files_;
  std::map<std::string, bool> text_files_;  // path as found: whether it is DOS text
};

// Reads the script up to and including the line of the version.
void UpdateRun::SkipToVersionLine(const std::string& version) {
  std::string line;
  while (script_.ReadLine(line)) {
    if (IsStartLine(line, version)) return;
  }
}

void UpdateRun::CarryOut(const std::function<void()>& pump) {
  std::string line;
  UpdateInstruction instruction;
  while (NextLine(line)) {
    if (watch_ && watch_->version_line && line.starts_with("V ")) watch_->version_line(std::string_view(line).substr(2));
    if (ParseUpdateInstruction(line, instruction)) Apply(instruction);
    if (pump) pump();
  }
  for (const FileEdits& file : files_) {
    WriteEdits(file);
    if (pump) pump();
  }
}

void UpdateRun::Report(std::string_view text) {
  any_failure_ = true;
  if (log_line_) log_line_(text);
}

void UpdateRun::PassOver(std::string_view text) {
  if (log_line_) log_line_(text);
  if (warn_) warn_(text);
}

// The pending line if one waits, else the next script line; false when neither is left.
bool UpdateRun::NextLine(std::string& line) {
  if (has_pending_) {
    line = pending_;
    has_pending_ = false;
    return true;
  }
  return script_.ReadLine(line);
}

// Reads the block of an add or replace. The line that ends it waits for the script loop.
void UpdateRun::ReadBlock() {
  block_.Clear();
  std::string line;
  while (script_.ReadLine(line)) {
    if (EndsBlock(line)) {
      pending_ = line;
      has_pending_ = true;
      return;
    }
    const bool last_of_script = script_.AtEnd();
    block_.Add(line.empty() && !last_of_script ? std::string_view(" ") : std::string_view(line));
  }
}

// A missing file or a name that is not plain (empty, a path, a wildcard) skips the instruction;
// a name that is not plain, a file of the program's own, or a file that is not DOS text is passed
// over with a warning (its block stays in the script for the loop to pass over); otherwise the block of an add or replace is read first.
void UpdateRun::Apply(const UpdateInstruction& instruction) {
  const std::string& name = instruction.file_name;
  if (!IsPlainControlFileName(name)) {
    PassOver("\"" + name + "\" is not a plain file name; the instruction is not applied");
    if (watch_ && watch_->not_applied) watch_->not_applied(name, "not a plain file name");
    return;
  }
  if (IsSetupOwnFileName(name)) {
    PassOver("\"" + name + "\" is a file of the setup program's own; the instruction is not applied");
    if (watch_ && watch_->not_applied) watch_->not_applied(name, "a file of the setup program's own");
    return;
  }
  const std::string host_name = host::HostNameOfDosName(name);
  if (!directory_.HasVisibleFile(host_name)) {
    if (watch_ && watch_->not_applied) watch_->not_applied(name, "the file is missing");
    return;
  }
  const std::string path = directory_.Resolve(host_name);
  if (!IsText(path)) {
    PassOver("\"" + name + "\" is not DOS text (it holds a NUL byte); the instruction is not applied");
    if (watch_ && watch_->not_applied) watch_->not_applied(name, "not DOS text");
    return;
  }
  KeyEdit edit{instruction, {}};
  if (instruction.kind != kDeleteKey) {
    ReadBlock();
    for (std::int32_t i = 0; i < block_.Count(); ++i) edit.block.emplace_back(block_.At(i));
  }

  auto file = std::find_if(files_.begin(), files_.end(), [&path](const FileEdits& f) { return f.path == path; });
  if (file == files_.end()) file = files_.insert(files_.end(), FileEdits{path, {}});
  file->edits.push_back(std::move(edit));
}

// Each file is read for a NUL byte once, however many instructions name it.
bool UpdateRun::IsText(const std::string& path) {
  const auto [found, inserted] = text_files_.emplace(path, false);
  if (inserted) found->second = IsDosTextFile(path);
  return found->second;
}

void UpdateRun::WriteEdits(const FileEdits& file) {
  const std::string& path = file.path;
  const std::vector<KeyEdit>& edits = file.edits;
  auto report_each = [&](std::string_view why) {
    for (const KeyEdit& edit : edits) Report(edit.instruction.file_name + " was not changed: " + std::string(why));
  };

  DosTextReader in(path);
  if (!in.IsOpen()) {
    report_each("it cannot be read");
    return;
  }
  ReplacementFile out(path, kUpdateTempName);
  if (!out.IsOpen()) {
    report_each(out.Error());
    return;
  }

  ReplacementSink file_sink(out);
  EditChain chain(edits, file_sink);
  std::string line;
  while (in.ReadLine(line)) chain.Put(line);
  chain.Finish();
  if (in.Failed()) {
    out.Discard();
    report_each("reading it failed");
    return;
  }
  in.Close();
  // Instructions that leave the file as it was leave it untouched, its time included.
  if (host::ReadFile(path) == file_sink.Bytes()) {
    out.Discard();
    if (watch_ && watch_->left_as_it_was) watch_->left_as_it_was(path);
    return;
  }
  if (watch_ && watch_->before_replace && !watch_->before_replace(path, file_sink.Bytes())) {
    out.Discard();
    report_each("its old contents could not be kept");
    return;
  }
  if (!out.Commit()) {
    report_each(out.Error());
    return;
  }
  if (watch_ && watch_->replaced) watch_->replaced(path, edits.size());
  if (in.CutLines() > 0) PassOver(CutLinesWarning(edits.front().instruction.file_name, in.CutLines()));
}

}  // namespace

bool EndsUpdateBlock(std::string_view line) { return EndsBlock(line); }

bool RunUpdateScript(std::string_view script_name, std::string_view version, bool prev_version_is_alpha,
                     const std::function<void(std::string_view)>& log_line, const std::function<void()>& pump,
                     const UpdateScriptWatch* watch, const std::function<void(std::string_view)>& warn) {
  const std::string script = CutAt(script_name, kScriptNameCapacity);
  if (!FileFound(script)) return true;

  OwnedLines block;
  std::string target = CutAt(version, Text::kCapacity);
  if (prev_version_is_alpha) AdjustAlphaVersion(script, target);

  UpdateRun run(script, block, log_line, warn, watch);
  if (!run.IsOpen()) {
    run.Report(script + " cannot be read; no control file was changed");
    return false;
  }
  if (!target.empty()) run.SkipToVersionLine(target);
  run.CarryOut(pump);
  if (!run.ReadToItsEnd()) run.Report(script + " could not be read to its end");
  if (run.ScriptCutLines() > 0) run.PassOver(CutLinesWarning(script, run.ScriptCutLines()));
  if (!host::DeleteFile(script)) run.Report(script + " could not be deleted");
  return !run.AnyFailure();
}

namespace {

// The version whose line the instructions for Version start after, as RunUpdateScript finds it.
std::string StartVersion(const std::vector<std::string>& lines, std::string_view version, bool prev_version_is_alpha) {
  std::vector<std::string> listed;
  for (const std::string& line : lines)
    if (IsVersionListLine(line)) listed.emplace_back(std::string_view(line).substr(2));
  std::string target = CutAt(version, Text::kCapacity);
  if (prev_version_is_alpha) AdjustAlphaVersion(listed, target);
  return target;
}

}  // namespace

bool UpdateScriptCarries(std::string_view script_text, std::string_view version, bool prev_version_is_alpha,
                         std::vector<std::string>& versions) {
  const std::vector<std::string> lines = SplitDosLines(script_text);
  versions.clear();
  for (const std::string& line : lines) {
    if (!IsVersionListLine(line)) continue;
    if (std::string word = GetWord(2, line, kSpaceOnly); !word.empty()) versions.push_back(std::move(word));
  }
  const std::string target = StartVersion(lines, version, prev_version_is_alpha);
  if (target.empty()) return true;
  for (const std::string& line : lines)
    if (IsStartLine(line, target)) return true;
  return false;
}

std::vector<std::string> ControlFilesChanged(std::string_view script_text, std::string_view version,
                                             bool prev_version_is_alpha) {
  const std::vector<std::string> lines = SplitDosLines(script_text);
  const std::string target = StartVersion(lines, version, prev_version_is_alpha);
  std::vector<std::string> files;
  bool started = target.empty();
  UpdateInstruction instruction;
  for (const std::string& line : lines) {
    if (!started) {
      started = IsStartLine(line, target);
      continue;
    }
    if (!ParseUpdateInstruction(line, instruction) || !IsPlainControlFileName(instruction.file_name) ||
        IsSetupOwnFileName(instruction.file_name))
      continue;
    const bool listed = std::any_of(files.begin(), files.end(), [&](const std::string& file) {
      return UpperStr(file) == UpperStr(instruction.file_name);
    });
    if (!listed) files.push_back(instruction.file_name);
  }
  return files;
}

std::optional<std::size_t> UpdateStartLine(std::string_view script_text, std::string_view version,
                                           bool prev_version_is_alpha) {
  const std::vector<std::string> lines = SplitDosLines(script_text);
  const std::string target = StartVersion(lines, version, prev_version_is_alpha);
  if (target.empty()) return 0;
  for (std::size_t i = 0; i < lines.size(); ++i)
    if (IsStartLine(lines[i], target)) return i + 1;
  return std::nullopt;
}
