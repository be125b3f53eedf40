#pragma once
// Writes the sysop's settings into the main control file of a new installation.

#include <functional>
#include <string_view>

#include "installation/install_state.h"

/// Rewrites DestDir's "kelvane.ctl" through "kelctl.$$$": two stamp lines dated DateText, then
/// every line of the old file with the values of the ten known keys replaced. LineChangedNotify
/// (may be empty) is called once per changed line. A missing control file reads as empty; one
/// that exists but cannot be read is left alone. When the file cannot be replaced, the original
/// stays as it was, no temporary file remains, LogLine (may be empty) gets the reason and the
/// result is false. Warn (may be empty) is told when lines longer than 255 characters were cut.
bool WriteFreshControlFile(const InstallState& state, const std::function<void()>& line_changed_notify,
                           const std::function<void(std::string_view)>& log_line,
                           const std::function<void(std::string_view)>& warn = {});
/// The same with the date stamp given, writing the control file of Directory (empty: DestDir)
/// with DestDir's settings.
bool WriteFreshControlFile(const InstallState& state, const std::function<void()>& line_changed_notify,
                           const std::function<void(std::string_view)>& log_line,
                           std::string_view date_text, std::string_view directory = {},
                           const std::function<void(std::string_view)>& warn = {});
