#pragma once
// A directory of the check's own in the system's temporary directory, removed with everything in
// it when the check ends, also when it ends early.

#include <string>

class ScratchDirectory {
 public:
  /// Makes "setup-check-XXXXXX" in the system's temporary directory; Path() is empty when that fails.
  ScratchDirectory();
  ~ScratchDirectory();
  ScratchDirectory(const ScratchDirectory&) = delete;
  ScratchDirectory& operator=(const ScratchDirectory&) = delete;
  const std::string& Path() const { return path_; }
  /// Makes the directory Name in it with a link to each file of Source, so that a run reads the
  /// distribution in Source but makes its temporary directory here; the path made, or empty
  /// when that fails.
  std::string LinkDistribution(const std::string& source, const std::string& name) const;

 private:
  std::string path_;
};
