#pragma once
// A file rewritten as a whole: a temporary file of a given name beside the target is written,
// flushed, synced and renamed over the target (see file_placement.h). Until Commit succeeds the
// target is untouched; a replacement that is destroyed uncommitted removes its temporary file.

#include <string>
#include <string_view>

#include "host/file.h"

class ReplacementFile {
 public:
  /// Creates the temporary file TempName in the directory of Target, replacing a leftover one.
  ReplacementFile(std::string_view target, std::string_view temp_name);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// False when the temporary file could not be created; then Write and Commit fail.
  bool IsOpen() const { return fd_.IsOpen(); }

  /// Appends bytes (buffered); false once any write has failed.
  bool Write(std::string_view bytes);

  /// Flushes, syncs and renames the temporary file over the target, which keeps its owner and
  /// group (where this process may give them) and its permission bits. On failure the target is unchanged, the temporary file is removed, and Error() says
  /// what failed ("cannot write kelctl.$$$: No space left on device").
  bool Commit();

  /// Removes the temporary file; the target stays as it was.
  void Discard();

  const std::string& Error() const { return error_; }
  const std::string& TempPath() const { return temp_path_; }

 private:
  bool Flush();

  std::string target_;     // as the caller named it; looked up again at Commit
  std::string temp_name_;  // as the caller named it, for messages
  std::string temp_path_;
  std::string buffer_;
  std::string error_;
  host::File fd_;
  bool failed_ = false;
};
