#pragma once
// setup --check DIR [--previous OLD] and setup --draft-update-script OLD NEW: what they print,
// and their exit status.

#include <string>
#include <string_view>
#include <vector>

#include "app/unattended_install.h"
#include "host/output_stream.h"

/// Checks the distribution in Directory and the upgrade path from each distribution of Previous
/// (see EarlierReleases and CheckUpgradePath, with the real run and Upgrade_list), and prints
/// to Out one line per finding ("FILE:LINE: warning|error|note: text", FILE relative to its
/// distribution), then the summary, with a line per earlier release saying what breaks on its
/// path; when Json is a stream, the same report as one JSON document
/// to it (see CheckJson). Returns kExitCompleted when nothing but notes was found, kExitWarnings
/// for warnings only, kExitRunFailed for errors, 128 + the signal when one stopped it.
ExitStatus RunDistributionCheck(std::string_view directory, const std::vector<std::string>& previous, UpgradeList upgrade_list,
                                host::OutputStream out, host::OutputStream json = {});

/// Prints to Out the draft of the update script from the distribution in Old to the one in New
/// (see DraftFromDistributions, with the real run and Upgrade_list). Returns kExitCompleted, or
/// kExitRunFailed with the reason on Err when a board could not be made, or 128 + the signal.
ExitStatus RunUpdateScriptDraft(std::string_view old_dir, std::string_view new_dir, UpgradeList upgrade_list,
                                host::OutputStream out, host::OutputStream err);
