/*
 * Finds where the stored settings would differ from the typed ones and words one warning for each
 * option concerned. For an upgrade, OptionWarnings looks at the names of the given options alone;
 * for a new installation it passes the text values to TextWarning and the destination to
 * DestinationWarning. Both convert to code page 866 and back to show the result, and return an
 * empty string when there is nothing to say.
 */
#include "app/option_warnings.h"

#include <algorithm>
#include <array>

#include "host/text_encoding.h"
#include "installation/install_state.h"

namespace {

// Pairs an option's name with a pointer to the member holding its value, so that one loop can read
// them all.
struct TextOption {
  std::string_view name;
  const std::string UnattendedOptions::*value;
};

constexpr std::array<TextOption, 5> kTextOptions = {{
    {"--sysop", &UnattendedOptions::sysop},
    {"--bbs-name", &UnattendedOptions::bbs_name},
    {"--location", &UnattendedOptions::location},
    {"--init-string", &UnattendedOptions::init_string},
    {"--answer-string", &UnattendedOptions::answer_string},
}};

// The board's settings: an upgrade keeps the installed ones.
constexpr std::array<std::string_view, 7> kSettingsOptions = {"--sysop",       "--bbs-name", "--location", "--port",
                                                             "--baud",        "--init-string", "--answer-string"};

// One limit, taken from SysOpName, serves all the text options, which presumes that their fields
// have the same capacity.
constexpr std::size_t kStoredLength = decltype(InstallState::SysOpName)::kCapacity;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// The characters of Text that code page 866 lacks, each once, in order.
std::string CharactersWithoutCp866Form(std::string_view text) {
  std::string missing;
  for (std::size_t i = 0; i < text.size();) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character: for the euro sign, E2 82 AC, length
    // grows from 1 to 3.
    std::size_t length = 1;
    while (i + length < text.size() && (static_cast<unsigned char>(text[i + length]) & 0xC0) == 0x80) ++length;
    const std::string_view character = text.substr(i, length);
    // A "?" as the result marks a character without a form, unless "?" itself was typed.
    if (Utf8ToCp866(character) == "?" && character != "?" && missing.find(character) == std::string::npos)
      missing += character;
    i += length;
  }
  return missing;
}

std::string TextWarning(std::string_view name, std::string_view typed) {
  std::vector<std::string> reasons;
  if (const std::string missing = CharactersWithoutCp866Form(typed); !missing.empty())
    reasons.push_back(Quoted(missing) + " cannot be written in code page 866 and becomes \"?\"");
  // Length is measured after the conversion: 30 Cyrillic letters take 60 bytes in UTF-8 but 30 in
  // code page 866, and so fit.
  const std::string converted = Utf8ToCp866(typed);
  if (converted.size() > kStoredLength)
    reasons.push_back("it is longer than the " + std::to_string(kStoredLength) + " characters stored");
  // Cut before the search for ";", so that one beyond the limit, which is not stored, gives no
  // warning.
  const std::string stored = converted.substr(0, std::min(converted.size(), kStoredLength));
  if (const std::size_t comment = stored.find(';'); comment != std::string::npos) {
    const std::string before = stored.substr(0, comment);
    // Spaces before the mark are dropped: "Main ; north" is seen as "Main", and "; north" as an
    // empty text.
    const std::size_t last = before.find_last_not_of(' ');
    const std::string seen = last == std::string::npos ? std::string() : before.substr(0, last + 1);
    reasons.push_back("the board reads \";\" as the start of a comment and sees only " + Quoted(Cp866ToUtf8(seen)));
  }
  if (reasons.empty()) return {};
  std::string text = "Warning: " + std::string(name) + " " + Quoted(typed) + ": ";
  for (std::size_t i = 0; i < reasons.size(); ++i) text += (i == 0 ? "" : "; ") + reasons[i];
  return text + "; stored as " + Quoted(Cp866ToUtf8(stored));
}

// kelvane.ctl's PATH line names the destination in code page 866, for the board to find itself.
std::string DestinationWarning(std::string_view destination) {
  const std::string missing = CharactersWithoutCp866Form(destination);
  if (missing.empty()) return {};
  return "Warning: --to " + Quoted(destination) + ": " + Quoted(missing) +
         " cannot be written in code page 866 and becomes \"?\": the board cannot name its own directory; kelvane.ctl's PATH is " +
         Quoted(Cp866ToUtf8(Utf8ToCp866(destination)));
}

}  // namespace

std::vector<std::string> OptionWarnings(const UnattendedOptions& options, const std::vector<std::string>& given) {
  std::vector<std::string> warnings;
  // Returns before the values are looked at, since an upgrade does not store them. A name given
  // twice is reported twice.
  if (options.upgrade) {
    for (const std::string& name : given)
      if (std::find(kSettingsOptions.begin(), kSettingsOptions.end(), name) != kSettingsOptions.end())
        warnings.push_back("Warning: " + name + " is ignored: an upgrade keeps the installation's settings");
    return warnings;
  }
  for (const TextOption& option : kTextOptions)
    if (std::string text = TextWarning(option.name, options.*option.value); !text.empty())
      warnings.push_back(std::move(text));
  if (std::string text = DestinationWarning(options.to); !text.empty()) warnings.push_back(std::move(text));
  return warnings;
}
