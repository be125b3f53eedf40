#pragma once
// Host operations for keeping old files and records that must survive a crash.

#include <string>
#include <string_view>

#include "host/file.h"
#include "host/file_system.h"

/// Makes Target a second name of the regular file Source (a hard link) or, where the file system
/// cannot link, a complete copy with its permission bits; then syncs Target's directory. An
/// existing Target is replaced. False with Error set when neither works.
bool KeepFileAs(const std::string& source, const std::string& target, std::string& error);

using host::SyncDirectoryEntries;

/// A text file that only grows, each addition synced before Append returns.
class AppendOnlyFile {
 public:
  /// Opens Path for appending, creating it (mode 0644) when missing.
  explicit AppendOnlyFile(const std::string& path);
  bool IsOpen() const { return fd_.IsOpen(); }
  /// Appends Text in one write and syncs it; false (errno set) when either fails.
  bool Append(std::string_view text);

 private:
  host::File fd_;
};
