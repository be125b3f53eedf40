#include "winui/window_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>

#include "host/windows/win32.h"

namespace winui_testing {

namespace {

WindowDriver* active_driver = nullptr;

// Milliseconds a test waits for its dialogs; a whole installation takes about one second.
constexpr ULONGLONG kPatience = 60000;

std::wstring ClassOf(HWND window) {
  wchar_t name[64] = L"";
  GetClassNameW(window, name, 64);
  return name;
}

std::wstring TextOf(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

HWND ShownMessageBox() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND window, LPARAM result) -> BOOL {
        if (ClassOf(window) != L"#32770" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

}  // namespace

WindowDriver::WindowDriver() : deadline_(GetTickCount64() + kPatience) {
  active_driver = this;
  timer_ = SetTimer(nullptr, 0, 10, Tick);
}

WindowDriver::~WindowDriver() {
  KillTimer(nullptr, timer_);
  if (active_driver == this) active_driver = nullptr;
}

void WindowDriver::Then(std::function<bool()> ready, std::function<void()> action) {
  steps_.push_back({std::move(ready), std::move(action)});
}

void CALLBACK WindowDriver::Tick(HWND, UINT, UINT_PTR, DWORD) {
  if (active_driver) active_driver->Run();
}

void WindowDriver::Run() {
  // An action may start a modal loop, whose timer ticks come back here: they answer boxes only.
  if (AnswerMessageBox() || running_ || Finished() || gave_up_) return;
  if (GetTickCount64() > deadline_) {
    // The dialogs never reached what the test waits for: the program is told to end, which ends
    // every modal loop with the cancel result.
    gave_up_ = true;
    ADD_FAILURE() << "step " << next_step_ + 1 << " of " << steps_.size() << " never became ready";
    PostQuitMessage(1);
    return;
  }
  if (!steps_[next_step_].ready()) return;
  running_ = true;
  Step& step = steps_[next_step_++];
  step.action();
  running_ = false;
}

bool WindowDriver::AnswerMessageBox() {
  HWND box = ShownMessageBox();
  if (!box) return false;
  // The box closes when its loop has handled the answer; until then it waits. A mark on the box
  // itself tells it from the next one, which may get the same handle.
  if (GetPropW(box, L"KelvaneAnswered")) return true;
  ShownBox shown;
  shown.title = host::win32::Utf8(TextOf(box));
  HWND focus = nullptr;
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const std::wstring window_class = ClassOf(child);
    if (window_class == L"Static" && GetWindowTextLengthW(child) > 0) shown.text = host::win32::Utf8(TextOf(child));
    if (window_class == L"Button" && IsWindowVisible(child)) shown.buttons.push_back(GetDlgCtrlID(child));
    if (window_class == L"Button" && (GetWindowLongW(child, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) focus = child;
  }
  // The default button is the one drawn as the default, which Enter presses.
  if (focus) shown.default_button = GetDlgCtrlID(focus);
  boxes.push_back(shown);
  if (on_box) on_box(shown);
  if (!button_answers_.empty()) {
    PostMessageW(GetDlgItem(box, button_answers_.front()), BM_CLICK, 0, 0);
    button_answers_.erase(button_answers_.begin());
  } else if (yes_answers_ > 0 && GetDlgItem(box, IDYES)) {
    --yes_answers_;
    PostMessageW(GetDlgItem(box, IDYES), BM_CLICK, 0, 0);
  } else {
    // Enter in the box: the dialog manager presses its default button.
    PostMessageW(focus ? focus : box, WM_KEYDOWN, VK_RETURN, 0);
  }
  SetPropW(box, L"KelvaneAnswered", reinterpret_cast<HANDLE>(1));
  return true;
}

winforms::Bounds PlaceInForm(const winforms::Control& control, const winforms::Form& form) {
  RECT rect;
  GetWindowRect(control.Handle(), &rect);
  MapWindowPoints(nullptr, form.Handle(), reinterpret_cast<POINT*>(&rect), 2);
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

winforms::Control& Named(const winforms::Form& form, const std::string& name) {
  winforms::Control* control = form.Find(name);
  if (!control) {
    ADD_FAILURE() << "no control " << name;
    std::abort();
  }
  return *control;
}

std::vector<std::string> TabOrder(const winforms::Form& form) {
  std::vector<std::string> order;
  HWND first = GetNextDlgTabItem(form.Handle(), nullptr, FALSE);
  HWND control = first;
  do {
    // A part of a composed control (the edit of a directory edit) stands for the control.
    const winforms::Control* named = winforms::Control::FromHandle(control);
    std::string name = named ? named->Name() : "?";
    if (const auto dot = name.find('.'); dot != std::string::npos) name.resize(dot);
    order.push_back(name);
    control = GetNextDlgTabItem(form.Handle(), control, FALSE);
  } while (control && control != first && order.size() < 50);
  return order;
}

void Click(const winforms::Control& button) { PostMessageW(button.Handle(), BM_CLICK, 0, 0); }

void PressKey(const winforms::Form& form, WPARAM key) {
  HWND focus = GetFocus();
  if (!focus || GetAncestor(focus, GA_ROOT) != form.Handle()) focus = form.Handle();
  PostMessageW(focus, WM_KEYDOWN, key, 0);
}

void Type(const winforms::Control& edit, const std::wstring& text) {
  for (wchar_t character : text) PostMessageW(edit.Handle(), WM_CHAR, character, 0);
}

std::vector<std::string> ShownControls(const winforms::Form& form, const std::vector<std::string>& names) {
  std::vector<std::string> shown;
  const winforms::Bounds client = form.ClientArea();
  for (const std::string& name : names) {
    const winforms::Bounds place = PlaceInForm(Named(form, name), form);
    if (place.width > 0 && place.height > 0 && place.left < client.width && place.top < client.height &&
        place.left + place.width > 0 && place.top + place.height > 0)
      shown.push_back(name);
  }
  return shown;
}

void SaveScreenshotIfAsked(const winforms::Form& form, const std::string& name) {
  const char* dir = std::getenv("SETUP_SCREENSHOT_DIR");
  if (!dir || !*dir) return;
  auto pump = [](int milliseconds) {
    for (int waited = 0; waited < milliseconds; waited += 10) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
      }
      Sleep(10);
    }
  };
  // The picture is taken from the display, as a person sees it, by whoever runs the test: the
  // request names the picture and the form's place on the screen, and goes when it is taken.
  pump(300);
  const winforms::Bounds frame = form.Frame();
  const std::string request = std::string(dir) + "\\" + name + ".request";
  {
    std::ofstream out(request + ".part");
    out << frame.left << ' ' << frame.top << ' ' << frame.width << ' ' << frame.height << '\n';
  }
  std::filesystem::rename(request + ".part", request);
  for (int waited = 0; waited < 20000 && std::filesystem::exists(request); waited += 50) pump(50);
}

ScratchDirectory::ScratchDirectory() {
  std::random_device random;
  path_ = std::filesystem::temp_directory_path() / ("winui-" + std::to_string(GetCurrentProcessId()) + "-" +
                                                    std::to_string(random()));
  std::filesystem::create_directories(path_);
  // Paths are taken as the program takes them: without the short names of a temporary folder.
  path_ = std::filesystem::canonical(path_);
}

ScratchDirectory::~ScratchDirectory() {
  std::error_code ignored;
  // Windows removes no directory that is current, and a run leaves its destination current.
  std::filesystem::current_path(path_.parent_path(), ignored);
  std::filesystem::remove_all(path_, ignored);
}

}  // namespace winui_testing
