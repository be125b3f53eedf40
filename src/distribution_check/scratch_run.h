#pragma once
// How the checks make the boards they compare: the installer's own run into a scratch
// destination, given by whoever runs the check.

#include <functional>
#include <string>
#include <vector>

struct ScratchRunResult {
  int status = 0;                     ///< the unattended run's exit status
  std::vector<std::string> messages;  ///< what the run showed
};

/// A new installation (every user language, English documents and messages, the default
/// settings) of the distribution From into the destination To, or an upgrade of the board in To
/// with it.
using ScratchRun = std::function<ScratchRunResult(const std::string& from, const std::string& to, bool upgrade)>;

/// True for an exit status that ends the check: a watched signal stopped the run.
inline bool StoppedBySignal(int status) { return status >= 128; }
