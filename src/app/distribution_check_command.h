#pragma once
// setup --check DIR: the distribution check's findings and summary, and its exit status.

#include <cstdio>
#include <string_view>

#include "app/unattended_install.h"

/// Checks the distribution in Directory and prints to Out one line per finding
/// ("FILE:LINE: warning|error: text", FILE relative to Directory), then the summary. Returns
/// kExitCompleted when nothing was found, kExitWarnings for warnings only, kExitRunFailed for errors.
ExitStatus RunDistributionCheck(std::string_view directory, std::FILE* out);
