#include "app/dialog_module.h"

#include <vector>

#include "host/file.h"
#include "host/host_path.h"
#include "host/module.h"

namespace {

// The directory of the running program, from the kernel rather than from argv[0].
std::string ProgramDirectory() {
  const std::string program = host::ProgramPath();
  return program.empty() ? std::string() : host::DirectoryOf(program);
}

// Beside the program, then where the package puts it relative to the program.
std::vector<std::string> ModuleCandidates(const std::string& program_directory, const char* module) {
  if (program_directory.empty()) return {};
  return {host::Join(program_directory, module),
          host::Join(host::Join(program_directory, SETUP_DIALOG_MODULE_FROM_PROGRAM), module)};
}

std::optional<int> RunDialogModule(const char* module, const char* entry_name, int argc, char** argv,
                                   UpgradeList upgrade_list, std::string& error) {
  const std::vector<std::string> candidates = ModuleCandidates(ProgramDirectory(), module);
  error = "the setup dialog's module " + std::string(module) + " was not found";
  for (const std::string& path : candidates) {
    if (!host::StatusOf(path)) continue;
    std::string load_error;
    const auto entry = reinterpret_cast<SetupDialogEntry>(host::LoadModuleFunction(path, entry_name, load_error));
    if (!load_error.empty()) {
      error = load_error;
      return std::nullopt;
    }
    if (!entry) {
      error = path + " is not the setup dialog's module";
      return std::nullopt;
    }
    // The module stays loaded until the program ends: Qt's objects live to the very end.
    return entry(argc, argv, &upgrade_list);
  }
  return std::nullopt;
}

}  // namespace

std::optional<int> RunSetupDialogModule(int argc, char** argv, UpgradeList upgrade_list, std::string& error) {
  return RunDialogModule(kSetupDialogModule, kSetupDialogEntry, argc, argv, upgrade_list, error);
}

std::optional<int> RunTextDialogModule(int argc, char** argv, UpgradeList upgrade_list, std::string& error) {
  return RunDialogModule(kTextDialogModule, kTextDialogEntry, argc, argv, upgrade_list, error);
}
