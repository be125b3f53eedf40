#pragma once
// A draft of the update script's next part, from the control files of two releases: the
// instructions that carry the older release's files to the newer one's sections and keys.

#include <string>
#include <string_view>

#include "distribution_check/board_control_files.h"

/// The draft as DOS text: remark lines first (what the script cannot do: files that only one
/// release has, section headers it cannot delete, lines it cannot name), then per control file
/// the delete, replace and add instructions, each with its remark after its fourth word, where
/// the interpreter ignores it, and the block of an add or replace taken from New; last the version
/// line of NewRelease. Sections that occur more than once in Old get the all-occurrences mark;
/// the lines the settings form writes are never replaced. Appended after the script's version
/// line of the older release, it gives a board of that release New's sections and keys.
std::string DraftUpdateScript(std::string_view old_release, std::string_view new_release, const BoardControlFiles& old_files,
                              const BoardControlFiles& new_files);

/// A part of a draft: its remark lines, which go at the top (after a block they would be block
/// text), and its instructions.
struct DraftPart {
  std::string remarks;
  std::string instructions;
};

/// What one language's control files need beyond the draft already carried out on Old (Original,
/// the older release's variants of Language, upgraded by it): the adds of the sections and keys of
/// New, the same language's variants of NewRelease, blocks taken from New. No line is replaced,
/// since the script carries one text of each line for all languages, and nothing is deleted, since
/// a delete reaches the boards of every language: a section or key of Original that New drops is
/// named in a remark. The remarks name the language and its digit; empty when nothing is needed.
DraftPart DraftLanguageAdditions(std::string_view language, std::string_view digit, std::string_view new_release,
                                 const BoardControlFiles& original_files, const BoardControlFiles& old_files,
                                 const BoardControlFiles& new_files);
