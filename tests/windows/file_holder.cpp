// Holds files open as a running board program does, for the tests of files in use:
//   file-holder none|read PATH...
// opens every PATH for reading with no sharing or with read sharing, writes "held" on its output
// and keeps them open until its input ends.
#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) {
    std::fputs("usage: file-holder none|read PATH...\n", stderr);
    return 2;
  }
  const DWORD share = std::wstring(argv[1]) == L"read" ? FILE_SHARE_READ : 0;
  std::vector<HANDLE> held;
  for (int i = 2; i < argc; ++i) {
    const HANDLE file = CreateFileW(argv[i], GENERIC_READ, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      std::fprintf(stderr, "cannot hold %ls: error %lu\n", argv[i], GetLastError());
      return 1;
    }
    held.push_back(file);
  }
  DWORD got = 0;
  WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "held\n", 5, &got, nullptr);
  char buffer[64];
  while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buffer, sizeof buffer, &got, nullptr) && got > 0) {
  }
  for (const HANDLE file : held) CloseHandle(file);
  return 0;
}
