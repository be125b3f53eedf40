#pragma once
// The program's message box: one OK button, titled with the application title.

#include <QString>
#include <functional>

/// The application title; it titles every message box of the program.
inline constexpr char kApplicationTitle[] = "Kelvane installation program";

using MessageBoxHandler = std::function<void(const QString& text)>;

/// Shows Text in a modal box with a single OK button and returns when it is closed; when a
/// handler is set, hands the text to the handler instead.
void ShowMessageBox(const QString& text);

/// Replaces the box by Handler (tests record what would be shown); an empty handler restores it.
void SetMessageBoxHandler(MessageBoxHandler handler);

using YesNoQuestionHandler = std::function<bool(const QString& text)>;

/// Asks Text in a modal box with Yes and No, No the default, titled like every message box; true
/// for Yes. When a handler is set, the handler answers instead.
bool AskYesNoQuestion(const QString& text);

/// Replaces the question box by Handler (tests answer it); an empty handler restores it.
void SetYesNoQuestionHandler(YesNoQuestionHandler handler);
