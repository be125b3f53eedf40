// Under wine a Windows program can start a Unix one, so the test mounts the tmpfs with mount(8)
// on the Unix path of its directory, and the destination is reached through that directory as on
// Linux; GetDiskFreeSpaceExW there reports the tmpfs. On Windows itself there is nothing to mount.
#include <windows.h>

#include <optional>
#include <string>
#include <vector>

#include "host/windows/win32.h"
#include "testing/small_file_system.h"
#include "testing/test_support.h"
#include "testing/windows/command_line.h"

namespace testing_support {

namespace {

using host::win32::Wide;

// Wine's own exports for the names of a file on both sides; absent on Windows.
using UnixFileNameFunction = char*(CDECL*)(LPCWSTR);
using DosFileNameFunction = WCHAR*(CDECL*)(LPCSTR);

template <typename Function>
Function WineFunction(const char* name) {
  return reinterpret_cast<Function>(
      reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name)));
}

std::optional<std::string> UnixFileName(const std::string& path) {
  const auto function = WineFunction<UnixFileNameFunction>("wine_get_unix_file_name");
  char* name = function ? function(Wide(path).c_str()) : nullptr;
  if (!name) return std::nullopt;
  std::string unix_name = name;
  HeapFree(GetProcessHeap(), 0, name);
  return unix_name;
}

std::optional<std::wstring> DosFileName(const std::string& unix_path) {
  const auto function = WineFunction<DosFileNameFunction>("wine_get_dos_file_name");
  WCHAR* name = function ? function(unix_path.c_str()) : nullptr;
  if (!name) return std::nullopt;
  std::wstring dos_name = name;
  HeapFree(GetProcessHeap(), 0, name);
  return dos_name;
}

// Runs "$@" and leaves its error output, or nothing when it succeeded, in "$0".
constexpr wchar_t kAnswerScript[] =
    L"\"$@\" 2>\"$0.part\" && : >\"$0.part\" || echo \"$1 ended with status $?\" >>\"$0.part\"; "
    L"mv \"$0.part\" \"$0\"";

// Runs the Unix Command through the shell and returns its error output, empty when it succeeded.
// Wine gives no handle to a Unix process it starts, so the shell leaves its answer in Answer (a
// Windows path, with AnswerUnix its Unix name), renamed into place once whole.
std::string RunUnixCommand(const std::vector<std::string>& command, const std::string& answer,
                           const std::string& answer_unix) {
  const std::optional<std::wstring> shell = DosFileName("/bin/sh");
  if (!shell) return "wine does not reach /bin/sh";
  std::wstring command_line = Quoted(*shell) + L" -c " + Quoted(kAnswerScript) + L" " + Quoted(Wide(answer_unix));
  for (const std::string& arg : command) command_line += L" " + Quoted(Wide(arg));
  DeleteFileW(Wide(answer).c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(shell->c_str(), command_line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process))
    return "cannot start /bin/sh: error " + std::to_string(GetLastError());
  if (process.hThread) CloseHandle(process.hThread);
  if (process.hProcess) CloseHandle(process.hProcess);
  for (int waited_ms = 0; waited_ms < 60000; waited_ms += 10) {
    if (const std::optional<std::string> text = ReadFile(answer)) {
      DeleteFileW(Wide(answer).c_str());
      return *text;
    }
    Sleep(10);
  }
  return command.front() + " did not finish within a minute";
}

}  // namespace

SmallFileSystem::SmallFileSystem(const std::string& directory, std::uint64_t bytes) : directory_(directory) {
  MakeDirs(directory);
  const std::optional<std::string> unix_directory = UnixFileName(directory);
  if (!unix_directory) {
    error_ = "a Windows program can mount a file system only under wine";
    return;
  }
  error_ = RunUnixCommand({"/bin/mount", "-t", "tmpfs", "-o", "size=" + std::to_string(bytes) + ",nosuid,nodev",
                           "tmpfs", *unix_directory},
                          directory + ".answer", *unix_directory + ".answer");
  mounted_ = error_.empty();
}

SmallFileSystem::~SmallFileSystem() {
  if (!mounted_) return;
  const std::string unix_directory = *UnixFileName(directory_);
  RunUnixCommand({"/bin/umount", "-l", unix_directory}, directory_ + ".answer", unix_directory + ".answer");
}

}  // namespace testing_support
