// Runs a Windows program with CreateProcessW: its standard output and error go to temporary files
// that are read back once it has ended, its input is NUL.
#include <windows.h>

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "host/windows/win32.h"
#include "testing/program_runner.h"
#include "testing/windows/command_line.h"

namespace testing_support {

namespace {

using host::win32::Wide;

// An inheritable handle, closed when it goes out of scope.
class InheritedHandle {
 public:
  explicit InheritedHandle(HANDLE handle) : handle_(handle) {}
  ~InheritedHandle() {
    // Both values stand for "no handle": CreateFileW reports failure with INVALID_HANDLE_VALUE,
    // other calls leave a null.
    if (handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr) CloseHandle(handle_);
  }
  InheritedHandle(const InheritedHandle&) = delete;
  InheritedHandle& operator=(const InheritedHandle&) = delete;
  HANDLE get() const { return handle_; }

 private:
  HANDLE handle_;
};

SECURITY_ATTRIBUTES Inheritable() { return SECURITY_ATTRIBUTES{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE}; }

// The temporary directory as the test program started: tests give the programs they run others.
const std::wstring& CaptureDirectory() {
  static const std::wstring directory = [] {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = GetTempPathW(MAX_PATH + 1, buffer);
    // A length above MAX_PATH is the size that would have been needed, not the number of
    // characters written, so the buffer is not used then.
    return std::wstring(buffer, length > MAX_PATH ? 0 : length);
  }();
  return directory;
}
// Initialising this reference makes the call while the program's statics are set up. Without it
// the directory would first be looked up by the first CaptureFile, after a test may have changed
// TEMP.
const std::wstring& kCaptureDirectoryAtStart = CaptureDirectory();

HANDLE CaptureFile() {
  wchar_t name[MAX_PATH + 1];
  // With 0 as its number the call picks an unused name and creates the file, which reserves the
  // name; CREATE_ALWAYS below then opens that same file. It disappears by itself when the last
  // handle to it is closed, so nobody deletes it by name.
  if (!GetTempFileNameW(CaptureDirectory().c_str(), L"out", 0, name)) return INVALID_HANDLE_VALUE;
  SECURITY_ATTRIBUTES inherit = Inheritable();
  return CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_TEMPORARY | FILE_FLAG_DELETE_ON_CLOSE, nullptr);
}

std::string ReadAll(HANDLE file) {
  std::string text;
  // The program wrote through an inherited copy of this handle, and the copies share one file
  // position, which now stands after its output.
  SetFilePointer(file, 0, nullptr, FILE_BEGIN);
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(file, buffer, sizeof buffer, &got, nullptr) && got > 0) text.append(buffer, got);
  return text;
}

// The variables Windows itself needs, HOME and LANG, sorted as CreateProcessW expects them.
std::wstring CleanEnvironment(const std::string& home) {
  std::vector<std::wstring> variables = {L"HOME=" + Wide(home), L"LANG=C.UTF-8"};
  for (const wchar_t* name : {L"SystemRoot", L"windir", L"SystemDrive", L"PATH", L"TEMP", L"TMP", L"USERPROFILE",
                              L"WINEPREFIX", L"WINEDEBUG"}) {
    wchar_t value[32768];
    const DWORD length = GetEnvironmentVariableW(name, value, 32768);
    if (length > 0 && length < 32768) variables.push_back(std::wstring(name) + L"=" + value);
  }
  std::sort(variables.begin(), variables.end(), [](const std::wstring& a, const std::wstring& b) {
    // The order has to ignore case and locale, which a plain comparison of the strings would not
    // do.
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
  });
  std::wstring block;
  // Each variable ends with a null and one more null ends the block, so "A=1" and "B=2" become
  // A=1, null, B=2, null, null.
  for (const std::wstring& variable : variables) block += variable + L'\0';
  return block + L'\0';
}

}  // namespace

// Backslashes are literal to the parser unless a quote follows them, so they are counted and
// written only once the next character is known. An empty argument becomes "" because it would
// otherwise vanish from the command line.
std::wstring Quoted(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring out = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Before a quote each backslash is doubled and one more escapes the quote itself: a\"b, with
    // one backslash, comes out with three before the quote.
    if (c == L'"') out.append(backslashes * 2 + 1, L'\\');
    else out.append(backslashes, L'\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, L'\\');
  return out + L"\"";
}

ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory, const std::string& home, ProgramOutput output) {
  SECURITY_ATTRIBUTES inherit = Inheritable();
  InheritedHandle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING,
                                    0, nullptr));
  InheritedHandle err(CaptureFile());
  HANDLE out_handle = INVALID_HANDLE_VALUE;
  if (output == ProgramOutput::kCaptured) {
    out_handle = CaptureFile();
  } else if (HANDLE read_end = nullptr, write_end = nullptr; CreatePipe(&read_end, &write_end, &inherit, 0)) {
    // With the only read end closed before the program starts, whatever it writes to its standard
    // output fails.
    CloseHandle(read_end);
    out_handle = write_end;
  }
  InheritedHandle out(out_handle);
  // The handles that were opened are closed by their owners when this throws.
  if (input.get() == INVALID_HANDLE_VALUE || out.get() == INVALID_HANDLE_VALUE || err.get() == INVALID_HANDLE_VALUE)
    throw std::runtime_error("cannot make the output files");

  std::wstring command_line = Quoted(Wide(program));
  for (const std::string& arg : args) command_line += L" " + Quoted(Wide(arg));
  std::wstring environment = CleanEnvironment(home);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input.get();
  startup.hStdOutput = out.get();
  startup.hStdError = err.get();
  PROCESS_INFORMATION process{};
  // Under wine, with many tests starting programs at once, a start now and then fails with
  // ERROR_INTERNAL_ERROR before the program runs; it is tried again a few times.
  for (int attempt = 1;; ++attempt) {
    // CreateProcessW may write into the command line, so it gets a modifiable buffer. Inheritance
    // must be on for the three standard handles to reach the program, and the flag for a Unicode
    // environment is needed because the block holds wide characters.
    if (CreateProcessW(Wide(program).c_str(), command_line.data(), nullptr, nullptr, TRUE,
                       CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, environment.data(), Wide(directory).c_str(),
                       &startup, &process))
      break;
    const DWORD error = GetLastError();
    // Other errors are reported at once; this one is reported after the fifth attempt, following
    // four pauses of 200 ms.
    if (error != ERROR_INTERNAL_ERROR || attempt == 5)
      throw std::runtime_error("cannot start " + program + ": error " + std::to_string(error));
    Sleep(200);
  }
  CloseHandle(process.hThread);
  // There is no time limit, so a program that hangs holds up the test. Waiting before reading
  // cannot deadlock, since the output goes to files, which do not fill up as a pipe would.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD exit_code = 0;
  GetExitCodeProcess(process.hProcess, &exit_code);
  CloseHandle(process.hProcess);
  ProgramResult result;
  result.exit_status = static_cast<int>(exit_code);
  // Without capture, out is the write end of a pipe and has nothing to read back, so result.out
  // keeps its initial value.
  if (output == ProgramOutput::kCaptured) result.out = ReadAll(out.get());
  result.err = ReadAll(err.get());
  return result;
}

}  // namespace testing_support
