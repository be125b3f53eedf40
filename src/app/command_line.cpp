#include "app/command_line.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_options.h"
#include "app/console_run_view.h"
#include "app/distribution_check_command.h"
#include "app/unattended_install.h"
#include "platform/file_system.h"
#include "platform/host_path.h"

namespace {

constexpr std::string_view kProgramVersion = SETUP_PROGRAM_VERSION;

std::string ProgramName(const char* argv0) {
  const std::string_view path = argv0 ? argv0 : "setup";
  const std::size_t slash = path.rfind('/');
  return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

std::string VersionText(std::string_view program, UpgradeList upgrade_list) {
  std::string text = std::string(program) + " (Kelvane installation program) " + std::string(kProgramVersion) +
                     "\nAn upgrade replaces:";
  for (std::string_view extension : upgrade_list) text += " " + std::string(extension);
  return text + "\n";
}

int UsageError(std::string_view program, std::string_view error) {
  const std::string text = std::string(program) + ": " + std::string(error) + "\n" + ShortUsage(program);
  std::fputs(text.c_str(), stderr);
  return kExitUsageError;
}

// Creates or empties the log file; null with errno set when that fails.
std::FILE* OpenLogFile(const std::string& path) {
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return nullptr;
  std::FILE* file = fdopen(fd, "w");
  if (!file) close(fd);
  return file;
}

}  // namespace

int RunCommandLine(int argc, char** argv, UpgradeList upgrade_list) {
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ParsedCommand command = ParseCommandLine(args, fs_layer::CurrentDirectory(), host::DefaultDestination());
  switch (command.action) {
    case CommandAction::kHelp:
      std::fputs(HelpText(program).c_str(), stdout);
      return kExitCompleted;
    case CommandAction::kVersion:
      std::fputs(VersionText(program, upgrade_list).c_str(), stdout);
      return kExitCompleted;
    case CommandAction::kCheck:
      return RunDistributionCheck(command.options.from, stdout);
    case CommandAction::kUsageError:
      return UsageError(program, command.error);
    case CommandAction::kUnattended:
      break;
  }

  std::FILE* log = nullptr;
  if (!command.options.log_file.empty()) {
    log = OpenLogFile(command.options.log_file);
    if (!log) return UsageError(program, "cannot write the log file " + command.options.log_file + ": " + std::strerror(errno));
  }
  // A reader of the log that goes away (setup ... | head) must not kill a half-done installation.
  std::signal(SIGPIPE, SIG_IGN);
  ExitStatus status;
  {
    ConsoleRunView view(stdout, stderr, log, isatty(STDERR_FILENO) == 1);
    status = RunUnattendedInstallation(command.options, upgrade_list, view);
  }
  if (log) std::fclose(log);
  return status;
}
