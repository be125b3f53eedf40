#pragma once
// The terminal as newt draws on it: the full screen for the life of a Screen, and the boxes the
// dialogs show over it. Texts are UTF-8.

#include <string_view>

namespace terminal {

/// The title of the message boxes, as the windowed dialogs have it.
inline constexpr char kApplicationTitle[] = "Kelvane installation program";

/// How often a form that waits for keys looks up from them, in milliseconds: a signal noted
/// meanwhile is seen within this time.
inline constexpr int kKeyWaitMilliseconds = 200;

/// Takes the terminal for the full screen, and gives it back as it was when destroyed. Ctrl-C
/// keeps sending the interrupt signal, as it does on the command line.
class Screen {
 public:
  Screen();
  ~Screen();
  Screen(const Screen&) = delete;
  Screen& operator=(const Screen&) = delete;

  int Columns() const { return columns_; }
  int Rows() const { return rows_; }

 private:
  int columns_ = 80;
  int rows_ = 24;
};

/// Once the terminal has hung up, makes newt's input one that never has a key, so that newt
/// waits as it does for a key instead of reading the terminal's end for ever, and the dialogs see
/// the hangup signal (SIGHUP) even where the system sent none. Called when newt's wait for a key
/// fails, and before newt opens a window (which empties the input first).
void HeedHangup();

/// Shows Text (line breaks as "\n") in a box with OK; Enter, Space and Esc close it.
void ShowMessage(std::string_view text);

/// Asks Question in a box with Yes and No, No the default (Enter) and Esc; true for Yes.
bool AskYesNo(std::string_view question);

/// Puts the keys the screen reads at its foot.
void ShowKeyHelp(std::string_view help);

}  // namespace terminal
