/*
 * Compares the control files of two releases section by section and key by key, and writes the
 * differences as update script instructions, or as remarks where no instruction can carry them.
 * Drafter::File takes one pair of files: it looks for renamed sections first, then handles the
 * older file's other sections, then the sections that are new. Remarks and instructions grow in
 * two separate strings over all files, so that the remarks can go on top. DraftUpdateScript makes
 * the first pass; DraftLanguageAdditions uses the same class with a language set, which turns
 * replaces and deletes off.
 */
#include "distribution_check/update_script_draft.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "controlfiles/dos_text.h"
#include "controlfiles/update_script.h"
#include "distribution_check/control_file_outline.h"
#include "host/text_encoding.h"
#include "support/text_utils.h"

namespace {

// What an instruction line holds: a file name of 12 characters, a section and a key of 30.
constexpr std::size_t kFileNameCapacity = 12;
// Both limits are checked before an instruction is written: a longer name or key gets a remark
// instead.
constexpr std::size_t kWordCapacity = 30;

// Changes ASCII letters only; other bytes, such as the Cyrillic letters of code page 866, stay as
// they are.
std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// The semicolon has to stand alone as the first word: "; text" belongs to the key above it,
// ";text" does not.
bool IsCommentLineOfKey(const std::string& line) { return GetWord(1, line, kSpaceOnly) == ";"; }

// The key line of Key in the first occurrence of Header that holds it, with its comment lines.
std::vector<std::string> KeyLines(const std::vector<SectionText>& sections, std::string_view header, std::string_view key) {
  // Key and Header must come upper-cased as the outline has them, since only the word read from
  // the line is converted here. A section that has the header but not the key is passed over, and
  // the search goes on in its next occurrence.
  for (const SectionText& section : sections) {
    if (section.header != header) continue;
    for (std::size_t i = 1; i < section.lines.size(); ++i) {
      if (UpperStr(GetWord(1, section.lines[i], kSpaceOnly)) != key) continue;
      std::vector<std::string> lines{section.lines[i]};
      while (++i < section.lines.size() && IsCommentLineOfKey(section.lines[i])) lines.push_back(section.lines[i]);
      return lines;
    }
  }
  // Empty when no occurrence holds the key; ValueWords accepts that and gives no words.
  return {};
}

// More than one occurrence makes OldSection mark its adds and deletes with "A" and leave replaces
// to the reader.
std::size_t Occurrences(const std::vector<SectionText>& sections, std::string_view header) {
  return static_cast<std::size_t>(
      std::count_if(sections.begin(), sections.end(), [&](const SectionText& s) { return s.header == header; }));
}

// Keys come in the outline's order, so comparing two results also notices a changed order. An
// empty Header selects the keys before the first section.
std::vector<std::string> KeysOf(const ControlFileOutline& outline, std::string_view header) {
  std::vector<std::string> keys;
  for (const OutlineEntry& entry : outline.keys)
    if (entry.section == header) keys.push_back(entry.key);
  return keys;
}

// The key line's words before its comment: what a board's sysop may have set.
std::vector<std::string> ValueWords(const std::vector<std::string>& key_lines) {
  std::vector<std::string> words;
  if (key_lines.empty()) return words;
  // Without a semicolon find gives npos, and substr then takes the whole line. "Speed 9600 ; old"
  // and "Speed 9600 ; new" both give the words Speed and 9600, so that only their comments count
  // as changed.
  const std::string line = key_lines.front().substr(0, key_lines.front().find(';'));
  for (int i = 1; !GetWord(i, line, kSpaceOnly).empty(); ++i) words.push_back(GetWord(i, line, kSpaceOnly));
  return words;
}

std::string KeyList(const std::vector<std::string>& keys) {
  std::string list;
  for (const std::string& key : keys) list += (list.empty() ? "" : ", ") + Cp866ToUtf8(key);
  return list;
}

// The fields for sections and outlines describe the pair of files in hand and are set anew by each
// call of File; remarks_ and instructions_ collect over all calls.
class Drafter {
 public:
  Drafter() = default;
  /// A pass for one more language: adds of sections and keys only, no line replaced; what
  /// Language's variant drops is said in a remark, since a delete reaches every language's boards.
  explicit Drafter(std::string language) : language_(std::move(language)) {}

  /// Original: the older release's file before the draft so far (a language pass only).
  void File(const BoardControlFile& old_file, const BoardControlFile& new_file, const BoardControlFile* original = nullptr) {
    // Without an Original the outline is empty; OldSection reads it in a language pass only.
    original_ = original ? OutlineOf(original->bytes) : ControlFileOutline{};
    file_ = Lower(new_file.name);
    shown_file_ = Cp866ToUtf8(new_file.name);
    old_sections_ = SectionsOf(old_file.bytes);
    new_sections_ = SectionsOf(new_file.bytes);
    old_ = OutlineOf(old_file.bytes);
    new_ = OutlineOf(new_file.bytes);
    // No instruction can be written for such a file, so one remark stands for all its changes, and
    // only when sections or keys differ. A change of values alone passes without a remark.
    if (file_.size() > kFileNameCapacity) {
      if (old_.keys != new_.keys || old_.sections != new_.sections)
        Remark(shown_file_ + ": the name is longer than 12 characters; no instruction can name it");
      return;
    }
    // A language pass leaves this out, as it does the other changes that it cannot express as an
    // add.
    if (language_.empty() && KeysOf(old_, "") != KeysOf(new_, ""))
      Remark(shown_file_ + ": the lines before the first section differ; no instruction can name them");
    // Renames have to be known before OldSection runs, which would otherwise delete the keys of a
    // renamed section. The section under its new name is still missing from the older outline, so
    // NewSection adds it like any other.
    renamed_.clear();
    for (const std::string& header : old_.sections)
      if (!new_.HasSection(header)) FindRename(header);
    for (const std::string& header : old_.sections)
      if (!renamed_.contains(header)) OldSection(header);
    for (const std::string& header : new_.sections)
      if (!old_.HasSection(header)) NewSection(header);
  }

  // Takes UTF-8 and stores CP866, so names from the control files go through Cp866ToUtf8 before
  // they are put into a remark.
  void Remark(const std::string& text) { remarks_ += DosLine(Utf8ToCp866("; " + text)); }

  std::string Text() const { return remarks_ + instructions_; }
  const std::string& Remarks() const { return remarks_; }
  const std::string& Instructions() const { return instructions_; }

 private:
  // The section as an instruction names it; empty when none can.
  static std::string Addressable(std::string_view header) {
    // The limit applies to the name that SectionNameOf gives, not to the header. A name of 30
    // characters still fits, one of 31 gives an empty string, which callers turn into a remark.
    const std::string name = SectionNameOf(header);
    return name.size() <= kWordCapacity ? name : std::string();
  }

  bool Carriable(const std::vector<std::string>& block, const std::string& what) {
    // The interpreter takes a block to end at the first line that looks like an instruction. One
    // such line would cut the block short and be read as a command, so the whole block is given up
    // with a remark.
    if (std::none_of(block.begin(), block.end(), [](const std::string& line) { return EndsUpdateBlock(line); })) return true;
    Remark(shown_file_ + ": " + what + ": a line of it starts like an instruction; it cannot be a block line");
    return false;
  }

  // Section, key and block lines are already CP866 and go out unchanged; only the remark is
  // converted. The remark follows the four words op, file, section and key, and the block lines
  // follow directly below.
  void Instruction(std::string_view op, std::string_view section, std::string_view key, const std::string& remark,
                   const std::vector<std::string>& block = {}) {
    instructions_ += DosLine(std::string(op) + " " + file_ + " " + std::string(section) + " " + std::string(key) +
                             " " + Utf8ToCp866("; " + remark));
    for (const std::string& line : block) instructions_ += DosLine(line);
  }

  // A section of the older file that the newer one lacks and that another new section holds the
  // most of the keys of, at least half: renamed. No instruction renames a header, and deleting its
  // keys would drop what the board set in them, so they stay and the remark says what to carry.
  void FindRename(const std::string& header) {
    const std::vector<std::string> old_keys = KeysOf(old_, header);
    std::string best;
    std::vector<std::string> best_shared;
    for (const std::string& candidate : new_.sections) {
      // A section that the older file also has cannot be the new name of another one.
      if (old_.HasSection(candidate)) continue;
      std::vector<std::string> shared;
      for (const std::string& key : old_keys)
        if (new_.HasKey(candidate, key)) shared.push_back(key);
      // Strictly greater, so of two candidates that share equally many keys the first in the new
      // file wins.
      if (shared.size() > best_shared.size()) {
        best = candidate;
        best_shared = shared;
      }
    }
    // With 5 old keys, 2 shared ones give 4 < 5 and no rename, while 3 give 6 and count as one. A
    // section without keys shares nothing and is handled as gone.
    if (best_shared.empty() || best_shared.size() * 2 < old_keys.size()) return;
    renamed_.insert(header);
    Remark(shown_file_ + ": " + Cp866ToUtf8(header) + " is renamed " + Cp866ToUtf8(best) +
           "; no instruction renames a section, so the draft adds " + Cp866ToUtf8(best) + " with the new release's values and leaves " +
           Cp866ToUtf8(header) + " with the board's: carry " + KeyList(best_shared) + " over by hand");
  }

  void OldSection(const std::string& header) {
    const std::string shown = Cp866ToUtf8(header);
    const std::string section = Addressable(header);
    const bool kept = new_.HasSection(header);
    std::vector<std::string> deleted, replaced, added;
    // For a section that is gone this collects all its keys, since the new outline holds none
    // under that header.
    for (const std::string& key : KeysOf(old_, header))
      if (!new_.HasKey(header, key)) deleted.push_back(key);
    std::vector<std::string> recommented;
    if (kept) {
      // Sorts the new file's keys: absent from the older file means added; present with different
      // lines means recommented when the value words agree, else replaced. The lines compared
      // include the key's comment lines.
      for (const std::string& key : KeysOf(new_, header)) {
        if (!old_.HasKey(header, key)) {
          added.push_back(key);
        } else if (const auto old_lines = KeyLines(old_sections_, header, key), new_lines = KeyLines(new_sections_, header, key);
                   language_.empty() && !IsSettingsFormKey(key) && old_lines != new_lines) {
          // A replace puts the new release's value in place of the board's own.
          (ValueWords(old_lines) == ValueWords(new_lines) ? recommented : replaced).push_back(key);
        }
      }
    }
    for (const std::string& key : recommented)
      Remark(shown_file_ + ": the comment of " + Cp866ToUtf8(key) + " in " + shown +
             " changed; an instruction that changes it would reset the board's value, so it is left as it is");
    // The older files of a language pass already carry the first draft, so they can hold sections
    // and keys that this language never had. Looking them up in original_ keeps those out of the
    // remarks: only what the older release's own variant had counts as dropped.
    if (!language_.empty()) {
      const std::string drops = "only the " + language_ + " variant drops it; a delete would reach every language's boards, so it is left to you";
      if (!kept && original_.HasSection(header)) Remark(shown_file_ + ": " + shown + ": " + drops);
      for (const std::string& key : deleted)
        if (original_.HasKey(header, key)) Remark(shown_file_ + ": " + shown + " " + Cp866ToUtf8(key) + ": " + drops);
      // Emptied so that the delete loop below writes nothing; replaced is empty already, because
      // the comparison above requires an empty language_.
      deleted.clear();
      if (!kept) return;
    }
    // A section that is gone goes on even without keys, so that the remark about its remaining
    // header is written.
    if (deleted.empty() && replaced.empty() && added.empty() && kept) return;
    if (section.empty()) {
      Remark(shown_file_ + ": " + shown + " changes, but no instruction can name the section");
      return;
    }
    // Counted in the older file, since that is what the instructions will meet on a board: "!A"
    // and "+A" then stand in place of "!" and "+".
    const bool several = Occurrences(old_sections_, header) > 1;
    const std::string mark = several ? "A" : "";
    if (!kept) Remark(shown_file_ + ": " + shown + " is gone; its keys are deleted, its header stays (no instruction deletes a header)");
    for (const std::string& key : deleted) {
      if (key.size() > kWordCapacity) {
        Remark(shown_file_ + ": " + shown + " " + Cp866ToUtf8(key) + " is gone; no instruction can name the key");
        continue;
      }
      Instruction("!" + mark, section, key, "deletes " + Cp866ToUtf8(key) + " from " + shown);
    }
    for (const std::string& key : replaced) {
      const std::string what = "the " + Cp866ToUtf8(key) + " line of " + shown;
      // KeyLines compared only the first occurrence that holds the key, so nothing is known here
      // about the lines in the others.
      if (several) {
        Remark(shown_file_ + ": " + what + " changed; " + shown + " occurs more than once, so it is left to you");
      } else if (key.size() > kWordCapacity) {
        Remark(shown_file_ + ": " + what + " changed; no instruction can name the key");
      } else if (const auto block = KeyLines(new_sections_, header, key); Carriable(block, what)) {
        Instruction("%", section, key, "replaces " + what, block);
      }
    }
    for (const std::string& key : added) {
      const std::string what = Cp866ToUtf8(key) + " in " + shown;
      if (key.size() > kWordCapacity) {
        Remark(shown_file_ + ": " + what + " is new; no instruction can name the key");
      } else if (const auto block = KeyLines(new_sections_, header, key); Carriable(block, what)) {
        Instruction("+" + mark, section, key, "adds " + Cp866ToUtf8(key) + " to " + shown, block);
      }
    }
  }

  // A section the older file lacks goes in as the block of an add at the end of the file's last
  // section. The block starts with a marker line, ";" and the header, which stays at the end of
  // that section and is the add's key: applied again, the add finds it and changes nothing.
  void NewSection(const std::string& header) {
    const std::string shown = Cp866ToUtf8(header);
    const std::string target = old_sections_.empty() ? std::string() : Addressable(old_sections_.back().header);
    // The marker is one character longer than the header and has to fit as a key: a header of 29
    // characters gives 30 and passes, one of 30 gives 31 and gets the remark. An older file
    // without sections offers no place to add to.
    if (target.empty() || header.size() + 1 > kWordCapacity) {
      Remark(shown_file_ + ": " + shown + " is new; no instruction can place it");
      return;
    }
    // All occurrences of the header in the new file go into one block, in file order, so a
    // repeated section arrives complete with a single add.
    std::vector<std::string> block;
    for (const SectionText& text : new_sections_)
      if (text.header == header) block.insert(block.end(), text.lines.begin(), text.lines.end());
    // Taken from the header line as written, so "[Ports]" gives ";[Ports]". It must be read before
    // the insert below, which makes the marker itself the first line.
    const std::string marker = ";" + GetWord(1, block.front(), kSpaceOnly);
    block.insert(block.begin(), marker);
    if (!Carriable(block, "the new section " + shown)) return;
    Instruction("+", target, marker,
                "adds the section " + shown + " after " + Cp866ToUtf8(old_sections_.back().header) + ", once", block);
  }

  std::string language_;         ///< the language of a pass for one more language; empty for the first
  // Read only to tell what the language's variant really dropped from what the first draft had
  // added to it.
  ControlFileOutline original_;  ///< a language pass: the older file before the draft so far
  // Headers of the older file, not their new names; File empties it for each file.
  std::set<std::string> renamed_;
  std::string file_, shown_file_;
  std::vector<SectionText> old_sections_, new_sections_;
  ControlFileOutline old_, new_;
  std::string remarks_, instructions_;
};

}  // namespace

std::string DraftUpdateScript(std::string_view old_release, std::string_view new_release, const BoardControlFiles& old_files,
                              const BoardControlFiles& new_files) {
  // No language is set, so this pass may write deletes and replaces as well as adds.
  Drafter drafter;
  const std::string old_shown = Cp866ToUtf8(old_release), new_shown = Cp866ToUtf8(new_release);
  drafter.Remark("Drafted by setup --draft-update-script from release " + old_shown + " to " + new_shown +
                 ". Review it, then append it");
  drafter.Remark("after the script's version line \"V " + old_shown + "\".");
  // The map key pairs the files of the two releases; the name inside the file entry is used just
  // for showing.
  for (const auto& [key, file] : new_files) {
    const auto old_file = old_files.find(key);
    if (old_file == old_files.end()) {
      drafter.Remark(Cp866ToUtf8(file.name) + " is new in " + new_shown + "; an upgrade places it where a board has none");
    } else {
      drafter.File(old_file->second, file);
    }
  }
  for (const auto& [key, file] : old_files)
    if (!new_files.contains(key))
      drafter.Remark(Cp866ToUtf8(file.name) + ": " + new_shown + " ships none; no instruction deletes a file");
  // The closing version line is where the next release's draft will be appended, as the remark at
  // the top asks for the older release. The release goes out as it came in, in CP866, without
  // conversion.
  return drafter.Text() + DosLine("V " + std::string(new_release));
}

DraftPart DraftLanguageAdditions(std::string_view language, std::string_view digit, std::string_view new_release,
                                 const BoardControlFiles& original_files, const BoardControlFiles& old_files,
                                 const BoardControlFiles& new_files) {
  Drafter drafter{std::string(language)};
  for (const auto& [key, file] : new_files) {
    const auto old_file = old_files.find(key);
    // A file without an older counterpart has nothing to add to; an instruction for it would have
    // no base to be compared with.
    if (old_file == old_files.end()) continue;
    const auto original = original_files.find(key);
    drafter.File(old_file->second, file, original == original_files.end() ? nullptr : &original->second);
  }
  // An empty part tells the caller that this language needs nothing beyond the first draft.
  if (drafter.Instructions().empty() && drafter.Remarks().empty()) return {};
  DraftPart part;
  // This introduction speaks of instructions, so it is left out when the pass produced remarks
  // alone.
  if (!drafter.Instructions().empty())
    part.remarks = DosLine(Utf8ToCp866("; The instructions after those of the first language carry what only the " +
                                       std::string(language) + " control files (*.CT" + std::string(digit) + ") of " +
                                       Cp866ToUtf8(new_release) + " add;")) +
                   DosLine(Utf8ToCp866("; the script names one file for every language, so boards of every language receive them."));
  part.remarks += drafter.Remarks();
  part.instructions = drafter.Instructions();
  return part;
}
