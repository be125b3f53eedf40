#pragma once
// A tmpfs of a given size mounted on a directory for the life of the object, so that a test can
// fill a disk. Mounting needs root; where the test cannot mount, error() says why.

#include <cstdint>
#include <string>

namespace testing_support {

class SmallFileSystem {
 public:
  /// Makes Directory and mounts a tmpfs of Bytes on it.
  SmallFileSystem(const std::string& directory, std::uint64_t bytes);
  ~SmallFileSystem();
  SmallFileSystem(const SmallFileSystem&) = delete;
  SmallFileSystem& operator=(const SmallFileSystem&) = delete;

  bool mounted() const { return mounted_; }
  const std::string& error() const { return error_; }

 private:
  std::string directory_;
  bool mounted_ = false;
  std::string error_;
};

}  // namespace testing_support
