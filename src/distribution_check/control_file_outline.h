#pragma once
// The sections and keys of a control file as the update script finds them: a header is a line
// whose first word starts with "[", a key is the first word of any other line in a section that
// is neither a comment nor empty. Values and comments play no part.

#include <string>
#include <string_view>
#include <vector>

/// One key of one section; Section is the header word upper-cased ("[SYSTEM]"), empty for the
/// lines before the first header; Key is upper-cased.
struct OutlineEntry {
  std::string section;
  std::string key;
  friend bool operator==(const OutlineEntry&, const OutlineEntry&) = default;
  friend auto operator<=>(const OutlineEntry&, const OutlineEntry&) = default;
};

struct ControlFileOutline {
  std::vector<std::string> sections;  ///< header words upper-cased, first appearance order, no repeats
  std::vector<OutlineEntry> keys;     ///< first appearance order, no repeats
  bool HasSection(std::string_view section) const;
  bool HasKey(std::string_view section, std::string_view key) const;
};

/// The outline of the DOS text Bytes.
ControlFileOutline OutlineOf(std::string_view bytes);

/// The section name an update instruction uses for a header word: "[System]" gives "System";
/// empty when the update script cannot name it (no brackets, or nothing between them).
std::string SectionNameOf(std::string_view header_word);

/// True for a key (upper-cased) whose value the settings form of a new installation writes: a
/// board's own value, which no upgrade replaces and no comparison of releases looks at.
bool IsSettingsFormKey(std::string_view key);

/// A section's occurrences as the lines of a control file hold them.
struct SectionText {
  std::string header;              ///< the header word upper-cased ("[SYSTEM]")
  std::vector<std::string> lines;  ///< the header line and the lines up to the next header
};

/// The sections of the DOS text Bytes in order, every occurrence apart; the lines before the
/// first header are left out.
std::vector<SectionText> SectionsOf(std::string_view bytes);

/// How a finding shows a section: "[SYSTEM]", or "the lines before the first section".
std::string ShownSection(std::string_view section);
