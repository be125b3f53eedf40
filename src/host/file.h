#pragma once
// An open file of the host, closed when it goes out of scope, and the status of an entry. The
// host's own handle (a descriptor here, a HANDLE on Windows) stays inside src/host. Failures set
// errno, which the Windows part maps its errors to, so that callers report them one way.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "host/output_stream.h"

namespace host {

enum class EntryKind { kRegular, kDirectory, kSymbolicLink, kSocket, kOther };

/// A point in time as the file system records it.
struct FileTime {
  std::int64_t seconds = 0;  ///< since the epoch
  std::int64_t nanoseconds = 0;
  bool operator==(const FileTime&) const = default;
};

struct FileStatus {
  EntryKind kind = EntryKind::kOther;
  std::int64_t size = 0;
  unsigned permission_bits = 0;  ///< read, write and execute for owner, group and others (0777)
  std::uint64_t device = 0;      ///< with inode: which file this is, on this host
  std::uint64_t inode = 0;
  std::uint64_t allocated_bytes = 0;  ///< the space its data takes on disk
  std::uint64_t links = 1;            ///< how many names it has
  std::int64_t owner = -1;  ///< the owning user and group where the host has them, else -1
  std::int64_t group = -1;
  FileTime modified;
  FileTime changed;  ///< the last change of contents or status
};

/// The status of Path, following a last component that is a link; nullopt (errno set) when there
/// is no such entry or it cannot be examined.
std::optional<FileStatus> StatusOf(const std::string& path);
/// StatusOf a last component that is a link describes the link itself.
std::optional<FileStatus> LinkStatusOf(const std::string& path);

/// The host's handle of an open file, opaque outside src/host.
using NativeFile = std::intptr_t;

class File {
 public:
  File() = default;
  /// Takes over Native (only src/host makes files from handles).
  explicit File(NativeFile native) : native_(native) {}
  ~File() { Close(); }
  File(File&& other) noexcept : native_(std::exchange(other.native_, kClosed)) {}
  File& operator=(File&& other) noexcept {
    if (this != &other) {
      Close();
      native_ = std::exchange(other.native_, kClosed);
    }
    return *this;
  }

  bool IsOpen() const { return native_ != kClosed; }
  NativeFile Native() const { return native_; }
  /// Gives up ownership; the caller closes the handle.
  NativeFile Release() { return std::exchange(native_, kClosed); }
  /// Closes now; false when closing reported an error (a write that did not reach the file).
  bool Close();

  /// One read, repeated when interrupted: the number of bytes read (0 at the end), or -1.
  std::int64_t Read(char* data, std::size_t size);
  /// One read at Offset that leaves the position alone: as Read.
  std::int64_t ReadAt(char* data, std::size_t size, std::uint64_t offset);
  /// Writes all bytes, going on after partial writes and interruptions.
  bool WriteAll(const char* data, std::size_t size);
  /// Writes the file's contents and status to disk.
  bool Sync();
  /// Writes the file's contents to disk (and what status reading them back needs).
  bool SyncData();
  std::optional<FileStatus> Status() const;
  bool SetPermissionBits(unsigned bits);
  /// Gives the file the owner and group of Like where this process may; a process without the
  /// privilege leaves it its own, as "cp -p" does. The owner goes before the permission bits, as a
  /// change of owner clears set-id bits.
  void TakeOwnerOf(const FileStatus& like);

  static constexpr NativeFile kClosed = -1;

 private:
  NativeFile native_ = kClosed;
};

/// Opens a file for reading. The open never waits (a FIFO or device of that name cannot hold it
/// up); Path is taken as given (callers look it up first).
File OpenForReading(const std::string& path);

/// OpenForReading of a regular file: anything else is closed again and the result is not open.
/// Status, when given, receives the file's status.
File OpenRegularFileForReading(const std::string& path, FileStatus* status = nullptr);

/// Creates Path for writing with the permission bits Bits (less what the host's mask takes away);
/// fails when an entry of that name exists, also a link.
File CreateNewFile(const std::string& path, unsigned bits);

/// Opens Path for writing at its end, creating it with the permission bits Bits when missing.
File OpenForAppending(const std::string& path, unsigned bits);

/// Hands an open file over to a stream for writing, which then owns it; not open when that fails
/// (File then stays open and its own; on Windows, where the C runtime takes the handle over before
/// it makes the stream, it is closed).
OutputFile StreamOf(File& file);

}  // namespace host
