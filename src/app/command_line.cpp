#include "app/command_line.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/command_options.h"
#include "app/console_run_view.h"
#include "app/distribution_check_command.h"
#include "app/option_warnings.h"
#include "app/unattended_install.h"
#include "progress/interruption.h"
#include "host/clock.h"
#include "host/console.h"
#include "host/file.h"
#include "host/file_system.h"
#include "host/output_stream.h"
#include "host/process.h"
#include "host/host_path.h"
#include "app/json_reports.h"
#include "board/backup_usage.h"
#include "board/run_history.h"
#include "host/ascii.h"

namespace {

constexpr std::string_view kProgramVersion = SETUP_PROGRAM_VERSION;
// "/" as every host's shells may write it, and this host's own delimiter.
constexpr char kProgramPathSeparators[] = {'/', host::kDelimiter, '\0'};

// --version names the delivery as it was built, whatever its file is called: the registered one
// is the delivery whose upgrade replaces the REG documents.
std::string_view DeliveryName(UpgradeList upgrade_list) {
  return std::ranges::find(upgrade_list, "REG") != upgrade_list.end() ? "setup-reg" : "setup";
}

// The layout of GNU programs' --version: the name and version, the copyright and the licence.
std::string VersionText(UpgradeList upgrade_list) {
  std::string text = std::string(DeliveryName(upgrade_list)) + " (Kelvane installation program) " +
                     std::string(kProgramVersion) +
                     "\nCopyright (C) 2026-2027 The Kelvane setup authors"
                     "\nLicense MIT: <https://spdx.org/licenses/MIT.html>"
                     "\nThis is free software: you are free to change and redistribute it."
                     "\nThere is NO WARRANTY, to the extent permitted by law."
                     "\n\nAn upgrade replaces:";
  for (std::string_view extension : upgrade_list) text += " " + std::string(extension);
  return text + "\n";
}

int UsageError(std::string_view program, std::string_view error) {
  const std::string text = std::string(program) + ": " + std::string(error) + "\n" + ShortUsage(program);
  host::StandardError().Write(text);
  return kExitUsageError;
}

// Opens the log file for appending, creating it when missing: the logs of earlier runs stay.
// Not open, with errno set, when that fails.
host::OutputFile OpenLogFile(const std::string& path) {
  host::File file = host::OpenForAppending(path, 0644);
  return file.IsOpen() ? host::StreamOf(file) : host::OutputFile();
}

int PrintHistory(const std::string& dest_dir, bool json) {
  const auto entries = ReadHistory(dest_dir);
  if (json) host::StandardOutput().Write(HistoryJson(dest_dir, entries, BackupSpaces(dest_dir)));
  if (!entries) {
    host::StandardError().Write("There is no history of runs in " + dest_dir + ".\n");
    return kExitRefused;
  }
  (json ? host::StandardError() : host::StandardOutput())
      .Write(HistoryTable(*entries) + BackupListing(dest_dir, UnattendedOptions{}.keep_backups));
  return kExitCompleted;
}

// The line that opens one run's part of the log file: when, which program, and what it was asked.
std::string LogHeader(std::string_view program, std::string_view mode, bool rollback, const UnattendedOptions& options) {
  const std::string what = rollback ? " of " + options.to : " from " + options.from + " to " + options.to;
  return "=== " + host::Timestamp(host::LocalNow()) + " " + std::string(program) + " " + std::string(kProgramVersion) + ": " +
         std::string(mode) + what + " ===";
}

}  // namespace

std::string ProgramName(const char* argv0) {
  const std::string_view path = argv0 ? argv0 : "setup";
  const std::size_t slash = path.find_last_of(kProgramPathSeparators);
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
#ifdef _WIN32
  // Windows starts setup.com or setup.exe for "setup": messages name the program as it is typed.
  if (name.size() > 4 && (EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".com") ||
                          EqualsIgnoringAsciiCase(name.substr(name.size() - 4), ".exe")))
    name.remove_suffix(4);
#endif
  return std::string(name);
}

int RunCommandLine(int argc, char** argv, UpgradeList upgrade_list) {
  const std::string program = ProgramName(argc > 0 ? argv[0] : nullptr);
  const std::vector<std::string_view> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  ParsedCommand command = ParseCommandLine(args, host::CurrentDirectory(), host::DefaultDestination());
  switch (command.action) {
    case CommandAction::kHelp:
      host::StandardOutput().Write(HelpText(program));
      return kExitCompleted;
    case CommandAction::kVersion:
      host::StandardOutput().Write(VersionText(upgrade_list));
      return kExitCompleted;
    case CommandAction::kCheck:
    case CommandAction::kDraftUpdateScript:
      // Both make scratch boards with the real run, which a signal stops at its safe points.
      host::IgnoreBrokenPipe();
      WatchInterruptions();
      if (command.action == CommandAction::kCheck) {
        if (command.options.json)
          return RunDistributionCheck(command.options.from, command.options.previous, upgrade_list, host::StandardError(),
                                      host::StandardOutput());
        return RunDistributionCheck(command.options.from, command.options.previous, upgrade_list, host::StandardOutput());
      }
      return RunUpdateScriptDraft(command.options.previous.front(), command.options.from, upgrade_list,
                                  host::StandardOutput(), host::StandardError());
    case CommandAction::kUsageError:
      return UsageError(program, command.error);
    case CommandAction::kHistory:
      return PrintHistory(command.options.to, command.options.json);
    case CommandAction::kUnattended:
    case CommandAction::kRollback:
      break;
  }
  if (std::string error; !TakeRecordedChoices(command.options, error)) return UsageError(program, error);

  host::OutputFile log;
  if (!command.options.log_file.empty()) {
    log = OpenLogFile(command.options.log_file);
    if (!log.IsOpen()) return UsageError(program, "cannot write the log file " + command.options.log_file + ": " + std::strerror(errno));
  }
  // A reader of the log that goes away (setup ... | head) must not kill a half-done installation.
  host::IgnoreBrokenPipe();
  WatchInterruptions();
  ExitStatus status;
  {
    const host::OutputStream json = command.options.json ? host::StandardOutput() : host::OutputStream();
    // With --json standard output holds the report alone: the log and the text go to standard error.
    const host::OutputStream out = command.options.json ? host::StandardError() : host::StandardOutput();
    ConsoleRunView view(out, host::StandardError(), log.Stream(), host::IsTerminal(host::StandardError()),
                        command.options.log_file);
    const bool rollback = command.action == CommandAction::kRollback;
    std::string mode = rollback ? "rollback" : command.options.upgrade ? "upgrade" : "new installation";
    if (command.options.dry_run) mode = "dry run of the " + mode;
    view.WriteToLogFile(LogHeader(program, mode, rollback, command.options));
    // Said before the run, these change nothing of its outcome. A rollback stores no options.
    const std::vector<std::string> warnings = rollback ? std::vector<std::string>() : OptionWarnings(command.options, command.given);
    for (const std::string& warning : warnings) {
      view.WriteToLogFile(warning);
      view.ShowMessage(warning);
    }
    if (rollback) {
      status = RunUnattendedRollback(command.options, view, out, json);
    } else if (command.options.dry_run) {
      status = RunUnattendedDryRun(command.options, upgrade_list, view, out, json);
    } else {
      status = RunUnattendedInstallation(command.options, upgrade_list, view);
    }
    // The log was asked for; a completed run without all of it is no clean success.
    if (view.LogWriteFailed() && status == kExitCompleted) status = kExitWarnings;
  }
  return status;
}
