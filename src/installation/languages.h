#pragma once
// The three languages by their number: how the dialogs and messages name them, how the command
// line and the record of an installation's choices spell them, the directories of their menus
// and texts, and the languages each list of the setup dialog offers.

#include <array>
#include <cstddef>
#include <string_view>

#include "installation/install_state.h"

struct LanguageNames {
  std::string_view name;          ///< "English": in the dialogs' lists and in sentences
  std::string_view word;          ///< "english": on the command line and in the record of choices
  std::string_view abbreviation;  ///< "en": also taken on the command line
  std::string_view directory;     ///< "ENGLISH": the language's directory under MENUS and TXTFILE
};

/// By Language.
inline constexpr std::array<LanguageNames, 3> kLanguageNames = {{
    {"Russian", "russian", "ru", "RUSSIAN"},
    {"English", "english", "en", "ENGLISH"},
    {"German", "german", "de", "GERMAN"},
}};

/// The names of Language (kRussian, kEnglish or kGerman).
inline const LanguageNames& NamesOf(int language) { return kLanguageNames[static_cast<std::size_t>(language)]; }

/// The items of the documentation and program-message lists, in their order; the command line
/// takes the same languages.
inline constexpr std::array<Language, 2> kDocLanguages = {kEnglish, kRussian};
inline constexpr std::array<Language, 3> kMsgLanguages = {kEnglish, kRussian, kGerman};
