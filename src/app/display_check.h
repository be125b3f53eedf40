#pragma once
// Whether the setup dialog can be shown: without a display Qt would abort the program.

#include <functional>
#include <string>
#include <string_view>

/// Whether a display can be reached, from the environment (GetEnv returns null for an unset
/// variable) and, for a local X display (":N"), whether its socket exists: true when the dialog
/// can start, else false with Reason. A platform chosen with QT_QPA_PLATFORM is left to Qt.
bool DisplayReachable(const std::function<const char*(const char*)>& get_env, std::string& reason);

/// The text printed when the dialog cannot start: the reason and the way to install without it.
std::string NoDisplayText(std::string_view program, std::string_view reason);
