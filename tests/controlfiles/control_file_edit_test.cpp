/*
 * Turns small update scripts into chains of key edits and checks the lines that EditLines hands
 * on. Edits builds a chain with ParseUpdateInstruction, and both tests feed such a chain to
 * EditLines. One test compares the result with lines written out in a table, the other with
 * running the same edits singly, each on the full output of the one before.
 */
#include "controlfiles/control_file_edit.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

using Lines = std::vector<std::string>;

// Edits from script lines: an instruction line, then its block lines, then the next instruction.
std::vector<KeyEdit> Edits(const Lines& script) {
  std::vector<KeyEdit> edits;
  for (const std::string& line : script) {
    UpdateInstruction instruction;
    if (ParseUpdateInstruction(line, instruction)) {
      edits.push_back({instruction, {}});
    } else {
      // Block lines join the latest edit, so a script has to begin with an instruction line;
      // back() on an empty vector is undefined.
      edits.back().block.push_back(line);
    }
  }
  return edits;
}

struct EditCase {
  const char* name;
  Lines script;
  Lines before;
  Lines after;
};

// Fills the 255 characters in which the first word is looked for, so the K behind it is not taken
// as a key and that line stays.
const std::string kLongIndent(255, ' ');

// In the second case the delete takes "K 1" and "; old", the add puts "K 2 ; new" behind "J 1",
// and the replace turns that new line into "K 3".
const EditCase kEditCases[] = {
    {"no edits hand every line on", {}, {"[S]", "K 1", ""}, {"[S]", "K 1", ""}},
    {"each edit takes the lines the one before it hands on",
     {"! f S K", "+ f S K", "K 2 ; new", "% f S K", "K 3", "+ f T N", "N 1"},
     {"[S]", "K 1", "; old", "J 1", "[T]"},
     {"[S]", "J 1", "K 3", "[T]"}},
    {"a later edit sees the lines an earlier one inserted", {"+ f S H", "[T]", "X 1", "+ f T K", "K 1"},
     {"[S]", "A 1"}, {"[S]", "A 1", "[T]", "X 1", "K 1"}},
    {"section and key compare upper-cased by code page 866", {"! f \xa0\x81 \x90"},
     {"[\x80\xa1]", "\xe0 1", "X"}, {"[\x80\xa1]", "X"}},
    {"only the space separates the first word", {"! f S K"}, {"[S]", "K\t1", "  K 2"}, {"[S]", "K\t1"}},
    {"a key is a whole first word", {"! f S K"}, {"[S]", "KEY 1", "K;1", "K 1"}, {"[S]", "KEY 1", "K;1"}},
    {"the first word lies in a line's first 255 characters", {"! f S K"},
     {"[S]", kLongIndent + "K 1", "K 2"}, {"[S]", kLongIndent + "K 1"}},
    {"a comment line is a lone semicolon word", {"! f S K"}, {"[S]", "K 1", "  ;", "; x", ";x", "; y"},
     {"[S]", ";x", "; y"}},
};

TEST(ControlFileEditTest, EditsTheLinesAsTheyPass) {
  for (const EditCase& c : kEditCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(EditLines(c.before, Edits(c.script)), c.after);
  }
}

// The chain hands on what applying the edits one at a time to the whole file gives.
TEST(ControlFileEditTest, AChainGivesWhatItsEditsGiveOneAfterAnother) {
  const Lines before = {"; top", "[S]", "K 1", ";", "J 2", "[T] x", "K 3", "[s]", "L 4", "M 5", "[U]", "[S]", "K 7"};
  // The first block brings in a "[U]" header, so the add to section U has to meet lines that were
  // not in the input.
  const Lines script = {"%A f S K", "K 9", "[U]", "+A f U N", "N 1 ; n", "!A f S J", "+ f T J", "J 0", "! f U N"};
  const std::vector<KeyEdit> edits = Edits(script);
  Lines one_by_one = before;
  for (const KeyEdit& edit : edits) one_by_one = EditLines(one_by_one, {edit});
  EXPECT_EQ(EditLines(before, edits), one_by_one);
  // Guards the comparison above: had neither way changed a line, the two results would agree
  // without an edit at work.
  EXPECT_NE(one_by_one, before);
}

}  // namespace
