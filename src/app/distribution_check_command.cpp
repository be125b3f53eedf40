#include "app/distribution_check_command.h"

#include <string>

#include "app/json_reports.h"
#include "app/scratch_installation.h"
#include "distribution_check/distribution_check.h"
#include "distribution_check/distribution_draft.h"
#include "distribution_check/earlier_releases.h"
#include "distribution_check/upgrade_path_check.h"

namespace {

std::string Counted(int count, std::string_view one) {
  return std::to_string(count) + " " + std::string(one) + (count == 1 ? "" : "s");
}

}  // namespace

ExitStatus RunDistributionCheck(std::string_view directory, const std::vector<std::string>& previous, UpgradeList upgrade_list,
                                host::OutputStream out, host::OutputStream json) {
  DistributionCheck check = CheckDistribution(directory);
  std::vector<std::string> origins(check.findings.size());
  std::vector<CheckPath> paths;
  if (!check.missing_directory) {
    for (const std::string& earlier : EarlierReleases(previous)) {
      UpgradePathCheck path = CheckUpgradePath(directory, earlier, UnattendedScratchRun(upgrade_list));
      if (path.stopped_by) return static_cast<ExitStatus>(path.stopped_by);
      const FindingCounts counts = CountFindings(path.findings);
      paths.push_back({earlier, counts});
      check.findings.insert(check.findings.end(), path.findings.begin(), path.findings.end());
      origins.resize(check.findings.size(), earlier);
      check.summary.insert(check.summary.end(), path.summary.begin(), path.summary.end());
      check.summary.push_back("path from " + earlier + ": " + Counted(counts.errors, "error") + ", " +
                              Counted(counts.warnings, "warning"));
    }
  }
  const FindingCounts counts = CountFindings(check.findings);
  std::string text;
  for (const CheckFinding& finding : check.findings) text += FormatFinding(finding) + "\n";
  text += "Checked " + std::string(directory) + ":\n";
  for (const std::string& line : check.summary) text += "  " + line + "\n";
  text += Counted(counts.errors, "error") + ", " + Counted(counts.warnings, "warning") + "\n";
  out.Write(text);
  out.Flush();
  if (json) {
    json.Write(CheckJson(directory, check.findings, origins, check.summary, paths));
    json.Flush();
  }
  if (counts.errors > 0) return kExitRunFailed;
  return counts.warnings > 0 ? kExitWarnings : kExitCompleted;
}

ExitStatus RunUpdateScriptDraft(std::string_view old_dir, std::string_view new_dir, UpgradeList upgrade_list,
                                host::OutputStream out, host::OutputStream err) {
  const DistributionDraft draft = DraftFromDistributions(old_dir, new_dir, UnattendedScratchRun(upgrade_list));
  if (draft.stopped_by) return static_cast<ExitStatus>(draft.stopped_by);
  if (draft.script.empty()) {
    err.Write(("Cannot draft the update script: " + draft.error + "\n"));
    return kExitRunFailed;
  }
  out.WriteBytes(draft.script);
  out.Flush();
  return kExitCompleted;
}
