/*
 * Shows the shell's folder dialog over the owner's form and turns the chosen item into a UTF-8
 * path.
 */
#include "host/winforms/folder_browser.h"

#include <windows.h>
#include <shlobj.h>

#include "host/windows/win32.h"

namespace winforms {

namespace {

int CALLBACK SelectStart(HWND browser, UINT message, LPARAM, LPARAM start) {
  // Start is the lParam given to the shell, zero when there is no folder to begin at; TRUE says
  // that it is a path and not an item list.
  if (message == BFFM_INITIALIZED && start) SendMessageW(browser, BFFM_SETSELECTIONW, TRUE, start);
  return 0;
}

}  // namespace

std::optional<std::string> BrowseForFolder(const Control& owner, std::string_view title, std::string_view start) {
  const std::wstring wide_title = host::win32::Wide(title);
  const std::wstring wide_start = host::win32::Wide(start);
  wchar_t display_name[MAX_PATH] = L"";
  BROWSEINFOW info = {};
  info.hwndOwner = GetAncestor(owner.Handle(), GA_ROOT);
  info.pszDisplayName = display_name;
  info.lpszTitle = wide_title.empty() ? nullptr : wide_title.c_str();
  info.ulFlags = BIF_RETURNONLYFSDIRS;
  info.lpfn = SelectStart;
  info.lParam = wide_start.empty() ? 0 : reinterpret_cast<LPARAM>(wide_start.c_str());
  PIDLIST_ABSOLUTE chosen = SHBrowseForFolderW(&info);
  if (!chosen) return std::nullopt;
  wchar_t path[MAX_PATH] = L"";
  const bool has_path = SHGetPathFromIDListW(chosen, path) != FALSE;
  // The shell's item list is the caller's to free, so it goes before either return.
  CoTaskMemFree(chosen);
  if (!has_path) return std::nullopt;
  return host::win32::Utf8(path);
}

}  // namespace winforms
