// The backup manifest reader and the rollback plan on an arbitrary manifest, as a hostile hand may
// leave it in a board: they never crash, and a name that leads outside the board either refuses
// the rollback (the manifest's unsafe line) or never reaches the plan. Every name of a manifest
// without an unsafe line, and every name the plan would touch, is a name below the board.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "board/backup_manifest.h"
#include "board/rollback_plan.h"
#include "fuzz_scratch.h"
#include "host/confined_path.h"

namespace {

void RequireBelow(const std::string& name) {
  if (!host::IsRecordedName(name)) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string& dir = FreshScratchDirectory();
  std::filesystem::create_directories(dir + "/SETUPBAK/1");
  WriteScratchFile(dir + "/SETUPBAK/1/manifest.txt", bytes);

  const auto manifest = ReadBackupManifest(dir + "/SETUPBAK/1");
  if (manifest.has_value() != bytes.starts_with(std::string(kManifestHeader) + "\n")) std::abort();
  if (!manifest) return 0;
  if (!manifest->unsafe_line.empty() && (manifest->unsafe_line[0] < '1' || manifest->unsafe_line[0] > '9')) std::abort();

  const PlannedRollback planned = PlanRollback(dir, "2026-12-16_09-37-40");
  if (!manifest->unsafe_line.empty()) {
    if (planned.found || planned.refusal.find(manifest->unsafe_line) == std::string::npos) std::abort();
    return 0;
  }
  for (const auto* names : {&manifest->replaced, &manifest->added, &manifest->directories, &manifest->made})
    for (const std::string& name : *names) RequireBelow(name);
  for (const auto& [name, checksum] : manifest->left) RequireBelow(name);
  if (!planned.found) return 0;
  for (const KeptAsideEntry& entry : planned.plan.keep_aside) RequireBelow(entry.name);
  for (const auto* names : {&planned.plan.remove, &planned.plan.restore, &planned.plan.directories})
    for (const std::string& name : *names) RequireBelow(name);
  if (planned.plan.kept_aside_name.find('/') != std::string::npos) std::abort();
  RequireBelow(planned.plan.kept_aside_name);
  return 0;
}
