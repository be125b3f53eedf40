#include "app/dialog_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <vector>

#include "host/host_path.h"

namespace {

// The directory of the running program, from the kernel rather than from argv[0].
std::string ProgramDirectory() {
  std::string buffer(4096, '\0');
  const ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size()) return {};
  buffer.resize(static_cast<std::size_t>(length));
  return host::DirectoryOf(buffer);
}

// Beside the program, then where the package puts it relative to the program.
std::vector<std::string> ModuleCandidates(const std::string& program_directory) {
  if (program_directory.empty()) return {};
  return {host::Join(program_directory, kSetupDialogModule),
          host::Join(host::Join(program_directory, SETUP_DIALOG_MODULE_FROM_PROGRAM), kSetupDialogModule)};
}

}  // namespace

std::optional<int> RunSetupDialogModule(int argc, char** argv, UpgradeList upgrade_list, std::string& error) {
  const std::vector<std::string> candidates = ModuleCandidates(ProgramDirectory());
  error = "the setup dialog's module " + std::string(kSetupDialogModule) + " was not found";
  for (const std::string& path : candidates) {
    if (access(path.c_str(), F_OK) != 0) continue;
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
      const char* reason = dlerror();
      error = "cannot load " + path + ": " + (reason ? reason : "unknown error");
      return std::nullopt;
    }
    const auto entry = reinterpret_cast<SetupDialogEntry>(dlsym(module, kSetupDialogEntry));
    if (!entry) {
      error = path + " is not the setup dialog's module";
      return std::nullopt;
    }
    // The module stays loaded until the program ends: Qt's objects live to the very end.
    return entry(argc, argv, &upgrade_list);
  }
  return std::nullopt;
}
