#include "board/files_in_use_refusal.h"

#include <algorithm>

#include "host/files_in_use.h"

std::optional<std::string> FilesInUseRefusal(const std::vector<std::string>& paths,
                                             const std::function<void()>& pump_events) {
  // A file the run touches twice (a rollback keeps it aside, then puts the old one back) is named once.
  std::vector<std::string> distinct;
  for (const std::string& path : paths)
    if (std::find(distinct.begin(), distinct.end(), path) == distinct.end()) distinct.push_back(path);
  const std::vector<host::FileInUse> in_use = host::FilesInUse(distinct, pump_events);
  if (in_use.empty()) return std::nullopt;
  std::string text = kFilesInUseText;
  for (const host::FileInUse& file : in_use)
    text += "\n" + file.path + (file.holders.empty() ? std::string() : ": " + file.holders);
  return text;
}
