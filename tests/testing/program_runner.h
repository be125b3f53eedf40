#pragma once
// Runs a built program as a child process and captures what it writes.

#include <string>
#include <vector>

namespace testing_support {

struct ProgramResult {
  int exit_status = -1;  ///< the exit status, or 128 + the signal that ended the program
  std::string out;
  std::string err;
};

enum class ProgramOutput {
  kCaptured,    ///< standard output is captured into ProgramResult::out
  kBrokenPipe,  ///< standard output is a pipe whose reader has gone: every write fails with EPIPE
};

/// Runs Program with Args in Directory, stdin from /dev/null, with a clean environment: PATH,
/// HOME=Home, LANG=C.UTF-8 and the sanitizers' option variables when set; no display.
ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& directory, const std::string& home,
                         ProgramOutput output = ProgramOutput::kCaptured);

}  // namespace testing_support
