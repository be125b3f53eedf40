#pragma once
// The refusal of a run whose files another program holds: a running board keeps its program and
// control files open, and Windows lets no run replace them then. Found before anything changes.

#include <functional>
#include <optional>
#include <string>
#include <vector>

/// The first line of the refusal.
inline constexpr char kFilesInUseText[] = "The board's files are in use: close these programs and run again.";

/// The refusal naming each file of Paths that another program holds, once, one line each with its
/// holders where the system names them; nullopt when none is held (always on POSIX hosts).
/// PumpEvents, when given, runs while it waits for a brief hold to pass.
std::optional<std::string> FilesInUseRefusal(const std::vector<std::string>& paths,
                                             const std::function<void()>& pump_events = {});
