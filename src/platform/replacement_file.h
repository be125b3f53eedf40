#pragma once
// The one place that replaces files: a temporary file beside the target is written, flushed and
// synced, then renamed over the target. Until Commit succeeds the target is untouched; a
// replacement that is destroyed uncommitted removes its temporary file.

#include <string>
#include <string_view>

class ReplacementFile {
 public:
  /// Creates the temporary file TempName in the directory of Target, replacing a leftover one.
  ReplacementFile(std::string_view target, std::string_view temp_name);
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  /// False when the temporary file could not be created; then Write and Commit fail.
  bool IsOpen() const { return fd_ >= 0; }

  /// Appends bytes (buffered); false once any write has failed.
  bool Write(std::string_view bytes);

  /// Flushes, syncs and renames the temporary file over the target, which keeps its permission
  /// bits. On failure the target is unchanged, the temporary file is removed, and Error() says
  /// what failed ("cannot write kelctl.$$$: No space left on device").
  bool Commit();

  /// Removes the temporary file; the target stays as it was.
  void Discard();

  const std::string& Error() const { return error_; }
  const std::string& TempPath() const { return temp_path_; }

 private:
  bool Flush();
  bool Fail(const std::string& what, const std::string& name, int error_number);

  std::string target_;     // as the caller named it; looked up again at Commit
  std::string temp_name_;  // as the caller named it, for messages
  std::string temp_path_;
  std::string buffer_;
  std::string error_;
  int fd_ = -1;
  bool failed_ = false;
};
