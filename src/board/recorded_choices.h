#pragma once
// The languages an installation was made with, recorded in its destination at the end of every
// completed run, so that an upgrade keeps what the sysop chose instead of falling back to the
// defaults.

#include <optional>
#include <string>
#include <string_view>

#include "installation/install_state.h"
#include "installation/own_names.h"

struct RecordedChoices {
  int doc_language = kEnglish;  ///< kEnglish or kRussian
  int msg_language = kEnglish;  ///< kEnglish, kRussian or kGerman
  bool english = true, russian = true, german = true;  ///< user languages, at least one
};

/// The choices of State: its documentation, message and user languages.
RecordedChoices ChoicesOf(const InstallState& state);

/// The record's text: one "key=value" line each for "doc", "msg" and "users" (language names
/// in lower case, the user languages separated by commas).
std::string RecordText(const RecordedChoices& choices);

/// Reads the record of Directory; nullopt when there is none or it is not a complete, valid one.
std::optional<RecordedChoices> ReadRecordedChoices(std::string_view directory);

/// Replaces the record of Directory by a complete, synced one; false (Error set) when it could
/// not be written, in which case the old record stays.
bool WriteRecordedChoices(std::string_view directory, const RecordedChoices& choices, std::string& error);
