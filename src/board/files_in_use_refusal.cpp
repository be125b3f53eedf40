#include "board/files_in_use_refusal.h"

#include "host/files_in_use.h"

std::optional<std::string> FilesInUseRefusal(const std::vector<std::string>& paths,
                                             const std::function<void()>& pump_events) {
  const std::vector<host::FileInUse> in_use = host::FilesInUse(paths, pump_events);
  if (in_use.empty()) return std::nullopt;
  std::string text = kFilesInUseText;
  for (const host::FileInUse& file : in_use)
    text += "\n" + file.path + (file.holders.empty() ? std::string() : ": " + file.holders);
  return text;
}
