#include "host/winforms/edit.h"

#include <windows.h>
#include <commctrl.h>

#include "host/windows/win32.h"

namespace winforms {

Edit::Edit(Control& parent, std::string name, std::string_view text, const Bounds& bounds)
    : Control(parent, std::move(name), {L"EDIT", text, ES_AUTOHSCROLL | WS_TABSTOP, WS_EX_CLIENTEDGE, bounds}) {
  // The system's default limit is 32767 characters; the boxes have none.
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
}

void Edit::Notified(int code) {
  if (code == EN_CHANGE && on_change) on_change();
}

namespace {

constexpr UINT_PTR kLogSubclass = 1;

// The dialog manager selects the whole text of an edit box that gets the focus; the log is read,
// not replaced, so it keeps no selection.
LRESULT CALLBACK LogProcedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR, DWORD_PTR) {
  const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
  return message == WM_GETDLGCODE ? result & ~static_cast<LRESULT>(DLGC_HASSETSEL) : result;
}

}  // namespace

Memo::Memo(Control& parent, std::string name, std::string_view first_line, const Bounds& bounds)
    : Control(parent, std::move(name),
              {L"EDIT", first_line, ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_VSCROLL | WS_TABSTOP,
               WS_EX_CLIENTEDGE, bounds}) {
  SendMessageW(Handle(), EM_SETLIMITTEXT, 0, 0);
  SetWindowSubclass(Handle(), LogProcedure, kLogSubclass, 0);
}

Memo::~Memo() { RemoveWindowSubclass(Handle(), LogProcedure, kLogSubclass); }

void Memo::AddLine(std::string_view line) {
  const std::wstring text = L"\r\n" + host::win32::Wide(line);
  const LRESULT end = GetWindowTextLengthW(Handle());
  SendMessageW(Handle(), EM_SETSEL, static_cast<WPARAM>(end), end);
  SendMessageW(Handle(), EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>(text.c_str()));
  SendMessageW(Handle(), EM_SCROLLCARET, 0, 0);
}

std::vector<std::string> Memo::Lines() const {
  std::vector<std::string> lines;
  const std::string text = Text();
  std::size_t start = 0;
  while (true) {
    const std::size_t end = text.find("\r\n", start);
    lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return lines;
    start = end + 2;
  }
}

bool Memo::ReadOnly() const { return (GetWindowLongW(Handle(), GWL_STYLE) & ES_READONLY) != 0; }

BrushHandle Memo::Colours(ContextHandle context) {
  // A read-only edit box asks for the static colours; the log keeps the look of a text field.
  SetTextColor(context, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(context, GetSysColor(COLOR_WINDOW));
  return GetSysColorBrush(COLOR_WINDOW);
}

}  // namespace winforms
