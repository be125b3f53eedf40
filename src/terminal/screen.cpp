#include "terminal/screen.h"

#include <newt.h>
#include <slang.h>

#include <algorithm>
#include <clocale>
#include <string>

#include "host/console.h"
#include "progress/interruption.h"
#include "support/text_lines.h"

namespace terminal {

namespace {

constexpr int kBoxTextWidth = 60;

// Columns a UTF-8 line takes, one for each character.
int LineColumns(std::string_view line) {
  return static_cast<int>(std::count_if(line.begin(), line.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// A box with Text above a row of buttons, Focused of them first; the index of the button pressed,
// or Escape for Esc or a signal noted meanwhile.
int RunBox(std::string_view text, std::initializer_list<const char*> buttons, int focused, int escape) {
  HeedHangup();
  int width = 0;
  const std::vector<std::string_view> lines = SplitLines(text);
  for (std::string_view line : lines) width = std::max(width, LineColumns(line));
  width = std::clamp(width, 30, kBoxTextWidth);
  std::string flowed(text);
  newtComponent textbox = newtTextboxReflowed(1, 1, flowed.data(), width, 0, 0, 0);
  int text_width = 0, text_height = 0;
  newtComponentGetSize(textbox, &text_width, &text_height);
  int screen_columns = 80, screen_rows = 24;
  newtGetScreenSize(&screen_columns, &screen_rows);
  if (text_height > screen_rows - 8) {
    newtComponentDestroy(textbox);
    textbox = newtTextbox(1, 1, width, screen_rows - 8, NEWT_FLAG_WRAP | NEWT_FLAG_SCROLL);
    newtTextboxSetText(textbox, flowed.c_str());
    newtComponentGetSize(textbox, &text_width, &text_height);
  }
  const int box_width = std::max(text_width, 20) + 2;
  newtCenteredWindow(box_width, text_height + 4, kApplicationTitle);
  newtComponent form = newtForm(nullptr, nullptr, NEWT_FLAG_NOF12);
  newtFormAddComponent(form, textbox);
  std::vector<newtComponent> made;
  int buttons_width = 0;
  for (const char* caption : buttons) buttons_width += static_cast<int>(std::string_view(caption).size()) + 5;
  int left = (box_width - buttons_width) / 2 + 1;
  for (const char* caption : buttons) {
    made.push_back(newtCompactButton(left, text_height + 2, caption));
    left += static_cast<int>(std::string_view(caption).size()) + 5;
    newtFormAddComponent(form, made.back());
  }
  newtFormSetCurrent(form, made[static_cast<std::size_t>(focused)]);
  newtFormAddHotKey(form, NEWT_KEY_ESCAPE);
  newtFormSetTimer(form, kKeyWaitMilliseconds);
  int pressed = escape;
  while (true) {
    newtExitStruct exit{};
    newtFormRun(form, &exit);
    if (exit.reason == newtExitStruct::NEWT_EXIT_ERROR) HeedHangup();
    if (PendingInterruption() != 0) break;
    if (exit.reason == newtExitStruct::NEWT_EXIT_TIMER || exit.reason == newtExitStruct::NEWT_EXIT_ERROR) continue;
    if (exit.reason == newtExitStruct::NEWT_EXIT_COMPONENT) {
      const auto found = std::find(made.begin(), made.end(), exit.u.co);
      if (found == made.end()) continue;
      pressed = static_cast<int>(found - made.begin());
    }
    break;
  }
  newtFormDestroy(form);
  newtPopWindow();
  return pressed;
}

}  // namespace

void HeedHangup() { host::QuietHungUpTerminal(SLang_TT_Read_FD); }

Screen::Screen() {
  // Newt draws UTF-8 only when the locale says the terminal takes it.
  std::setlocale(LC_ALL, "");
  newtInit();
  newtCls();
  host::KeepInterruptKey();
  newtGetScreenSize(&columns_, &rows_);
}

Screen::~Screen() { newtFinished(); }

void ShowMessage(std::string_view text) { RunBox(text, {"OK"}, 0, 0); }

bool AskYesNo(std::string_view question) { return RunBox(question, {"Yes", "No"}, 1, 1) == 0; }

void ShowKeyHelp(std::string_view help) {
  newtPopHelpLine();
  newtPushHelpLine(std::string(help).c_str());
}

}  // namespace terminal
