/*
 * Stores which languages an installation uses as three key=value lines and reads them back.
 * ChoicesOf takes the choices from the setup's state, RecordText spells them out and
 * WriteRecordedChoices puts the text in place through a replacement file; ReadRecordedChoices
 * hands the file's text to ParseRecord, which gives all choices or none.
 */
#include "board/recorded_choices.h"

#include <array>

#include "installation/languages.h"
#include "installation/temporary_names.h"
#include "host/file_system.h"
#include "host/host_path.h"
#include "host/replacement_file.h"
#include "support/text_lines.h"

namespace {

std::optional<int> LanguageNamed(std::string_view word) {
  for (std::size_t i = 0; i < kLanguageNames.size(); ++i)
    if (kLanguageNames[i].word == word) return static_cast<int>(i);
  return std::nullopt;
}

// Lines without '=' and unknown keys are passed over. When a key comes twice the last line counts,
// even if its value is invalid and so undoes a good one.
std::optional<RecordedChoices> ParseRecord(std::string_view text) {
  std::optional<int> doc, msg;
  std::optional<std::array<bool, 3>> users;
  for (const std::string_view line : CompleteLines(text)) {
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "doc") {
      doc = LanguageNamed(value);
    } else if (key == "msg") {
      msg = LanguageNamed(value);
    } else if (key == "users") {
      std::array<bool, 3> chosen{};
      bool valid = !value.empty();
      // Takes one word up to each comma; an unknown word ends the loop and voids the list. A
      // repeated word just sets its flag again, and a comma at the very end is accepted.
      for (std::string_view rest = value; valid && !rest.empty();) {
        const std::size_t comma = rest.find(',');
        const auto language = LanguageNamed(rest.substr(0, comma));
        valid = language.has_value();
        if (valid) chosen[static_cast<std::size_t>(*language)] = true;
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
      }
      users = valid ? std::optional(chosen) : std::nullopt;
    }
  }
  // All three keys need a valid value, and German is refused for doc though msg may have it.
  if (!doc || *doc == kGerman || !msg || !users) return std::nullopt;
  RecordedChoices choices;
  choices.doc_language = *doc;
  choices.msg_language = *msg;
  choices.russian = (*users)[kRussian];
  choices.english = (*users)[kEnglish];
  choices.german = (*users)[kGerman];
  return choices;
}

}  // namespace

RecordedChoices ChoicesOf(const InstallState& state) {
  return {state.DocLanguage, state.MsgLanguage, state.UseEnglish, state.UseRussian, state.UseGerman};
}

std::string RecordText(const RecordedChoices& choices) {
  std::string users;
  // The fixed order gives equal choices the same text, which WriteRecordedChoices relies on when
  // it compares the file with the new record.
  const struct {
    bool used;
    int language;
  } listed[] = {{choices.english, kEnglish}, {choices.russian, kRussian}, {choices.german, kGerman}};
  for (const auto& user : listed)
    if (user.used) (users += users.empty() ? "" : ",") += NamesOf(user.language).word;
  return "doc=" + std::string(NamesOf(choices.doc_language).word) + "\n" +
         "msg=" + std::string(NamesOf(choices.msg_language).word) + "\n" +
         "users=" + users + "\n";
}

std::optional<RecordedChoices> ReadRecordedChoices(std::string_view directory) {
  const std::optional<std::string> text = host::ReadFile(host::Join(directory, kRecordedChoicesFile));
  // A file above 4096 bytes counts as no record and is not parsed.
  if (!text || text->size() > 4096) return std::nullopt;
  return ParseRecord(*text);
}

bool WriteRecordedChoices(std::string_view directory, const RecordedChoices& choices, std::string& error) {
  // The same record stays as it is, so that a run that changes nothing leaves the board untouched.
  if (host::ReadFile(host::ResolvePath(host::Join(directory, kRecordedChoicesFile))) == RecordText(choices))
    return true;
  ReplacementFile out(host::Join(directory, kRecordedChoicesFile), kRecordedChoicesTempName);
  // Commit runs only when Write succeeded, so a record that was not fully written is not
  // committed.
  const bool written = out.Write(RecordText(choices)) && out.Commit();
  if (!written) error = out.Error();
  return written;
}
