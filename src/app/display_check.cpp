#include "app/display_check.h"

#include <optional>

#include "host/file.h"

namespace {

bool IsSet(const char* value) { return value && *value; }

// ":0", ":0.0" or "unix:0": the X server listens on a socket in /tmp/.X11-unix.
std::optional<std::string> LocalXSocket(std::string_view display) {
  // Four characters go and the colon stays, so "unix:0" becomes ":0" and passes the same test as
  // the short form.
  if (display.starts_with("unix:")) display.remove_prefix(4);
  // A display with a host, such as "host:0", has no local socket to look for and is let through
  // unchecked.
  if (!display.starts_with(':')) return std::nullopt;
  display.remove_prefix(1);
  // Without a dot, find gives npos and substr takes the rest: ":0" and ":0.1" both lead to X0.
  const std::size_t dot = display.find('.');
  const std::string_view number = display.substr(0, dot);
  if (number.empty() || number.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  return "/tmp/.X11-unix/X" + std::string(number);
}

}  // namespace

bool DisplayReachable(const std::function<const char*(const char*)>& get_env, std::string& reason) {
  if (IsSet(get_env("QT_QPA_PLATFORM")) || IsSet(get_env("WAYLAND_DISPLAY"))) return true;
  const char* display = get_env("DISPLAY");
  if (!IsSet(display)) {
    reason = "no display was found (DISPLAY is not set)";
    return false;
  }
  if (const auto socket = LocalXSocket(display)) {
    if (const auto info = host::StatusOf(*socket); !info || info->kind != host::EntryKind::kSocket) {
      reason = "no display was found (DISPLAY is " + std::string(display) + ", but " + *socket + " does not exist)";
      return false;
    }
  }
  return true;
}

std::string NoDisplayText(std::string_view program, std::string_view reason) {
  const std::string p(program);
  return p + ": " + std::string(reason) + ", so the setup dialog cannot be shown.\n" +
         "To install without windows: " + p + " --unattended [OPTIONS]; see " + p + " --help.\n";
}
