#pragma once
// What the Windows parts of the host layer and the Win32 form library share: UTF-16 at the
// system's edge, UTF-8 inside, and Win32 errors told as errno values, so that callers report
// failures one way on every host.
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
// The host layer's own functions of these names are not the narrow Win32 calls; this layer
// calls the wide ones by their W names.
#undef CopyFile
#undef DeleteFile
#undef RemoveDirectory
#undef CreateDirectory
#undef MoveFile

#include <cerrno>
#include <cstdint>
#include <string>
#include <string_view>

namespace host::win32 {

/// UTF-8 text as UTF-16 for a system call; bytes that are no UTF-8 become U+FFFD.
inline std::wstring Wide(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(length), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), length);
  return out;
}

/// UTF-16 from the system as UTF-8.
inline std::string Utf8(std::wstring_view wide) {
  if (wide.empty()) return {};
  const int size = static_cast<int>(wide.size());
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), length, nullptr, nullptr);
  return out;
}

/// The errno value that tells the same failure as the Win32 error Code.
inline int ErrnoOf(DWORD code) {
  switch (code) {
    case ERROR_SUCCESS:
      return 0;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_PATHNAME:
    case ERROR_INVALID_NAME:
    case ERROR_MOD_NOT_FOUND:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_CANNOT_MAKE:
    case ERROR_PRIVILEGE_NOT_HELD:
      return EACCES;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_DIR_NOT_EMPTY:
      return ENOTEMPTY;
    case ERROR_DIRECTORY:
      return ENOTDIR;
    case ERROR_NOT_SAME_DEVICE:
      return EXDEV;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return ENAMETOOLONG;
    case ERROR_INVALID_HANDLE:
      return EBADF;
    case ERROR_TOO_MANY_OPEN_FILES:
      return EMFILE;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return EPIPE;
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return ENOSYS;
    case ERROR_INVALID_PARAMETER:
      return EINVAL;
    case ERROR_BUSY:
      return EBUSY;
    default:
      return EIO;
  }
}

/// Sets errno from GetLastError; always false, for returning a failure.
inline bool Fail() {
  errno = ErrnoOf(GetLastError());
  return false;
}

inline HANDLE HandleOf(std::intptr_t native) { return reinterpret_cast<HANDLE>(native); }
inline std::intptr_t NativeOf(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

/// Share modes that let other programs read, and rename or delete the file while it is open,
/// as POSIX hosts let them.
inline constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

/// MoveFileExW with Flags, retried for a moment while another program (a virus scanner, an
/// indexer) holds one of the files open without sharing; errno set on failure.
inline bool MoveRetried(const std::string& from, const std::string& to, DWORD flags) {
  const std::wstring wide_from = Wide(from);
  const std::wstring wide_to = Wide(to);
  for (int attempt = 0;; ++attempt) {
    if (MoveFileExW(wide_from.c_str(), wide_to.c_str(), flags)) return true;
    const DWORD code = GetLastError();
    // Access is also denied while a deleted file's name lingers, or a scanner has the file open
    // for deletion; a read-only file or a directory in the way stays in the way.
    const DWORD in_the_way = GetFileAttributesW(wide_to.c_str());
    const bool held = code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION ||
                      (code == ERROR_ACCESS_DENIED &&
                       (in_the_way == INVALID_FILE_ATTRIBUTES ||
                        !(in_the_way & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY))));
    if (!held || attempt >= 20) {
      // What POSIX hosts say of a directory in the way.
      errno = code == ERROR_ACCESS_DENIED && in_the_way != INVALID_FILE_ATTRIBUTES &&
                      (in_the_way & FILE_ATTRIBUTE_DIRECTORY)
                  ? EISDIR
                  : ErrnoOf(code);
      return false;
    }
    Sleep(50);
  }
}

/// Six characters for a name nobody else chose, from the clock and a counter.
inline std::string UniqueSuffix() {
  static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
  static LONG counter = 0;
  LARGE_INTEGER ticks;
  QueryPerformanceCounter(&ticks);
  std::uint64_t seed = static_cast<std::uint64_t>(ticks.QuadPart) ^
                       (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^
                       static_cast<std::uint64_t>(InterlockedIncrement(&counter)) * 0x9E3779B97F4A7C15ull;
  std::string out;
  for (int i = 0; i < 6; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    out += kLetters[(seed >> 33) % 36];
  }
  return out;
}

}  // namespace host::win32
