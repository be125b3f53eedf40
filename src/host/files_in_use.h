#pragma once
// Files that another program holds open, found before a run changes anything: on Windows a file
// that a running program has open cannot be replaced, renamed or, without read sharing, read.

#include <functional>
#include <string>
#include <vector>

namespace host {

/// A file another program holds, and who holds it where the system can say.
struct FileInUse {
  std::string path;
  std::string holders;  ///< "KELVANE.EXE (process 1234)", several joined by ", "; empty when unknown
};

/// True on hosts where an open file stops its replacement (Windows). Elsewhere FilesInUse finds
/// nothing, and callers need not gather the paths at all.
bool HeldFilesStopReplacement();

/// The files of Paths that exist and that another program holds open: each is opened for reading
/// and deletion with no sharing, then closed again. A file found held is tried again for a moment,
/// as a virus scanner or an indexer holds a file only briefly. Holders are named by the Restart
/// Manager where it answers. Paths that do not exist are passed over. Always empty on POSIX hosts.
/// Between, when given, runs after each file and while it waits (a window's pending messages).
std::vector<FileInUse> FilesInUse(const std::vector<std::string>& paths, const std::function<void()>& between = {});

}  // namespace host
