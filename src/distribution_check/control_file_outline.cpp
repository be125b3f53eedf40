/*
 * Reduces control files to what can be compared: which sections and keys they hold, or the raw
 * lines of each section. OutlineOf merges repeated sections and keys, while SectionsOf keeps every
 * occurrence apart. Both upper-case the header words, so lookups need upper-cased names.
 */
#include "distribution_check/control_file_outline.h"

#include <algorithm>

#include "controlfiles/dos_text.h"
#include "support/text_utils.h"

bool ControlFileOutline::HasSection(std::string_view section) const {
  return std::find(sections.begin(), sections.end(), section) != sections.end();
}

bool ControlFileOutline::HasKey(std::string_view section, std::string_view key) const {
  return std::any_of(keys.begin(), keys.end(),
                     [&](const OutlineEntry& entry) { return entry.section == section && entry.key == key; });
}

ControlFileOutline OutlineOf(std::string_view bytes) {
  ControlFileOutline outline;
  // Stays empty until the first header, so earlier keys are filed under the empty section.
  std::string section;
  for (const std::string& line : SplitDosLines(bytes)) {
    const std::string word = UpperStr(GetWord(1, line, kSpaceOnly));
    if (word.empty() || word.starts_with(';')) continue;
    if (word.starts_with('[')) {
      section = word;
      // A section that appears again is not listed twice, but its new keys still join the first
      // occurrence's.
      if (!outline.HasSection(section)) outline.sections.push_back(section);
      continue;
    }
    if (!outline.HasKey(section, word)) outline.keys.push_back({section, word});
  }
  return outline;
}

std::string SectionNameOf(std::string_view header_word) {
  // The shortest name that passes is "[A]", giving "A"; "[]" and "[A" give an empty string.
  if (header_word.size() < 3 || !header_word.starts_with('[') || !header_word.ends_with(']')) return {};
  return std::string(header_word.substr(1, header_word.size() - 2));
}

std::string ShownSection(std::string_view section) {
  return section.empty() ? std::string("the lines before the first section") : std::string(section);
}

bool IsSettingsFormKey(std::string_view key) {
  static constexpr std::string_view kKeys[] = {"SYSOP",        "BBSNAME", "LOCATION", "PATH",    "INITSTRING",
                                               "ANSWERSTRING", "PORT",    "BAUDRATE", "TEMPDIR", "LOGFILE"};
  return std::find(std::begin(kKeys), std::end(kKeys), key) != std::end(kKeys);
}

std::vector<SectionText> SectionsOf(std::string_view bytes) {
  std::vector<SectionText> sections;
  for (const std::string& line : SplitDosLines(bytes)) {
    const std::string word = UpperStr(GetWord(1, line, kSpaceOnly));
    if (word.starts_with('[')) sections.push_back({word, {}});
    // This also stores the header line itself, as its section was added just above.
    if (!sections.empty()) sections.back().lines.push_back(line);
  }
  return sections;
}
