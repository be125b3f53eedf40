#pragma once
// The sets of user languages a new installation can have, in the order the setup dialog lists
// them; the Go checks and the command line take a set by its index in this list.

#include <array>
#include <string_view>

struct UserLanguages {
  bool english = false;
  bool russian = false;
  bool german = false;
  friend constexpr bool operator==(const UserLanguages&, const UserLanguages&) = default;
};

struct UserLanguageSet {
  std::string_view name;  ///< as the setup dialog lists it
  UserLanguages languages;
};

inline constexpr std::array<UserLanguageSet, 7> kUserLanguageSets = {{
    {"English", {true, false, false}},
    {"Russian", {false, true, false}},
    {"German", {false, false, true}},
    {"English + Russian + German", {true, true, true}},
    {"English + Russian", {true, true, false}},
    {"English + German", {true, false, true}},
    {"Russian + German", {false, true, true}},
}};

/// All three languages.
inline constexpr int kDefaultUserLanguageSet = 3;
