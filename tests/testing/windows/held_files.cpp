// The holder is file-holder.exe, started with pipes: it says "held" once the files are open and
// closes them when its input ends.
#include "testing/windows/held_files.h"

#include <windows.h>

#include <stdexcept>

#include "host/windows/win32.h"
#include "testing/windows/command_line.h"

namespace testing_support {

HeldFiles::HeldFiles(const std::vector<std::string>& paths, HolderSharing sharing) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE input_read = nullptr, input_write = nullptr, output_read = nullptr, output_write = nullptr;
  if (!CreatePipe(&input_read, &input_write, &inherit, 0) || !CreatePipe(&output_read, &output_write, &inherit, 0))
    throw std::runtime_error("cannot make the holder's pipes");
  // The holder must not inherit this side's ends: with its own copy of input_write open it would
  // never see its input end, and the wait in Release would run out.
  SetHandleInformation(input_write, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(output_read, HANDLE_FLAG_INHERIT, 0);
  std::wstring command_line = Quoted(host::win32::Wide(FILE_HOLDER_BINARY)) +
                              (sharing == HolderSharing::kRead ? L" read" : L" none");
  for (const std::string& path : paths) command_line += L" " + Quoted(host::win32::Wide(path));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input_read;
  startup.hStdOutput = output_write;
  startup.hStdError = output_write;
  PROCESS_INFORMATION process{};
  const BOOL started = CreateProcessW(host::win32::Wide(FILE_HOLDER_BINARY).c_str(), command_line.data(), nullptr,
                                      nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process);
  // The holder has its own copies by now. An output_write left open here would keep the read loop
  // below waiting forever if the holder ended without a word.
  CloseHandle(input_read);
  CloseHandle(output_write);
  if (!started) {
    CloseHandle(input_write);
    CloseHandle(output_read);
    throw std::runtime_error("cannot start the holder: error " + std::to_string(GetLastError()));
  }
  CloseHandle(process.hThread);
  process_ = reinterpret_cast<std::intptr_t>(process.hProcess);
  input_ = reinterpret_cast<std::intptr_t>(input_write);
  process_id_ = process.dwProcessId;
  std::string said;
  char buffer[256];
  DWORD got = 0;
  // The answer may come in pieces, so reading goes on until a line end, or until the pipe closes.
  while (said.find('\n') == std::string::npos && ReadFile(output_read, buffer, sizeof buffer, &got, nullptr) && got > 0)
    said.append(buffer, got);
  CloseHandle(output_read);
  // Standard error shares the pipe, so a complaint from the holder ends up in the exception.
  // Release is called by hand because the destructor does not run when the constructor throws.
  if (said != "held\n") {
    Release();
    throw std::runtime_error("the holder did not hold the files: " + said);
  }
}

HeldFiles::~HeldFiles() { Release(); }

void HeldFiles::Release() {
  // Closing the input tells the holder to let go, so it comes before the wait. Both members become
  // -1 once closed, so a second call, such as the destructor's after an explicit Release, does
  // nothing.
  if (input_ != -1) CloseHandle(reinterpret_cast<HANDLE>(input_));
  input_ = -1;
  if (process_ == -1) return;
  const HANDLE process = reinterpret_cast<HANDLE>(process_);
  if (WaitForSingleObject(process, 10000) != WAIT_OBJECT_0) TerminateProcess(process, 1);
  CloseHandle(process);
  process_ = -1;
}

}  // namespace testing_support
