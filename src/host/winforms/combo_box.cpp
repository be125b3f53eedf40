#include "host/winforms/combo_box.h"

#include <windows.h>

#include "host/winforms/fonts.h"
#include "host/windows/win32.h"

namespace winforms {

namespace {

// The opened list: room for each item below the selection field.
int OpenedHeight(const Bounds& bounds, std::size_t items) {
  return bounds.height + static_cast<int>(items) * bounds.height + 2;
}

}  // namespace

DropDownList::DropDownList(Control& parent, std::string name, const Bounds& bounds,
                           const std::vector<std::string>& items)
    : Control(parent, std::move(name),
              {L"COMBOBOX", "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, 0,
               {bounds.left, bounds.top, bounds.width, OpenedHeight(bounds, items.size())}}),
      closed_height_(bounds.height) {
  std::vector<std::wstring> texts;
  for (const std::string& item : items) {
    texts.push_back(host::win32::Wide(item));
    SendMessageW(Handle(), CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(texts.back().c_str()));
  }
  FitItems();
}

void DropDownList::FollowDpi() {
  Control::FollowDpi();
  FitItems();
}

void DropDownList::FitItems() {
  std::vector<std::wstring> texts;
  for (int index = 0; index < Count(); ++index) texts.push_back(host::win32::Wide(Item(index)));
  // The selection field as the list has it (the list less its button and its frame), less the
  // text's margins.
  COMBOBOXINFO info = {};
  info.cbSize = sizeof info;
  GetComboBoxInfo(Handle(), &info);
  SetFont(FontFitting(Font(), texts, info.rcItem.right - info.rcItem.left - Scaled(4)));
  // The closed list is as high as its selection field and the frame around it; the frame's
  // size is the system's, so the field is given what the design's height leaves. What the field
  // is set to and what it then reports may differ (wine adds 2), so each try corrects the last
  // request by what the closed list measured.
  const int closed_height = Scaled(closed_height_);
  int request = static_cast<int>(SendMessageW(Handle(), CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
  for (int attempt = 0; attempt < 3 && Place().height != closed_height; ++attempt) {
    request += closed_height - Place().height;
    SendMessageW(Handle(), CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), request);
  }
}

int DropDownList::Count() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCOUNT, 0, 0)); }

std::string DropDownList::Item(int index) const {
  const LRESULT length = SendMessageW(Handle(), CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0);
  if (length == CB_ERR) return {};
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  SendMessageW(Handle(), CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<std::size_t>(length));
  return host::win32::Utf8(text);
}

int DropDownList::SelectedIndex() const { return static_cast<int>(SendMessageW(Handle(), CB_GETCURSEL, 0, 0)); }

void DropDownList::Select(int index) { SendMessageW(Handle(), CB_SETCURSEL, static_cast<WPARAM>(index), 0); }

bool DropDownList::SelectText(std::string_view text) {
  for (int index = 0; index < Count(); ++index) {
    if (Item(index) != text) continue;
    Select(index);
    return true;
  }
  return false;
}

std::string DropDownList::SelectedText() const { return Item(SelectedIndex()); }

}  // namespace winforms
