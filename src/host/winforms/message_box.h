#pragma once
// The program's message boxes, titled with the application title.

#include <string_view>

namespace winforms {

/// The application title; it titles every message box of the program.
inline constexpr char kApplicationTitle[] = "Kelvane installation program";

/// Shows Text (lines separated by "\n") with a single OK button and returns when it is closed.
void ShowMessageBox(std::string_view text);

/// Asks Text with Yes and No, No the default; true for Yes.
bool AskYesNoQuestion(std::string_view text);

/// Shows Text with Retry and Cancel, Retry the default; true for Retry.
bool AskRetryCancel(std::string_view text);

}  // namespace winforms
