#pragma once
// The hidden window by which this process holds off the end of the session, if it has one; other
// processes of the session (tests run side by side) may have their own.

#include <windows.h>

namespace testing_support {

inline HWND SessionEndWatcher() {
  struct Search {
    HWND found = nullptr;
  } search;
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        DWORD process = 0;
        GetWindowThreadProcessId(window, &process);
        wchar_t name[32] = L"";
        GetClassNameW(window, name, 32);
        if (process != GetCurrentProcessId() || lstrcmpW(name, L"KelvaneSessionEnd") != 0) return TRUE;
        reinterpret_cast<Search*>(parameter)->found = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

}  // namespace testing_support
