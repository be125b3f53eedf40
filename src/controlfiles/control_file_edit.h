#pragma once
// The edits of the update script on the lines of one control file: lines in, edited lines out.
// Nothing here reads or writes a file.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "controlfiles/update_instruction.h"

/// An instruction with its block: the lines an add inserts or a replace puts in place of the key line.
struct KeyEdit {
  UpdateInstruction instruction;
  std::vector<std::string> block;
};

/// Where the lines of a control file go.
class LineSink {
 public:
  virtual ~LineSink() = default;
  virtual void Put(std::string_view line) = 0;
};

class KeyEditPass;

/// Edits applied one after another to the lines of one control file as they pass: each edit takes
/// the lines the one before it hands on, so what reaches Out for a whole file is what applying the
/// edits one at a time, each to the whole file, gives. Put takes the file's lines in order, Finish
/// tells that the file has ended. Edits must outlive the chain.
class EditChain {
 public:
  EditChain(const std::vector<KeyEdit>& edits, LineSink& out);
  ~EditChain();
  EditChain(const EditChain&) = delete;
  EditChain& operator=(const EditChain&) = delete;

  void Put(std::string_view line);
  void Finish();

 private:
  LineSink& out_;
  std::vector<std::unique_ptr<KeyEditPass>> passes_;
};

/// The lines of a whole control file after the edits, in memory.
std::vector<std::string> EditLines(const std::vector<std::string>& lines, const std::vector<KeyEdit>& edits);
