#include "app/distribution_check_command.h"

#include <string>

#include "distribution_check/distribution_check.h"

ExitStatus RunDistributionCheck(std::string_view directory, std::FILE* out) {
  const DistributionCheck check = CheckDistribution(directory);
  std::string text;
  for (const CheckFinding& finding : check.findings) text += FormatFinding(finding) + "\n";
  text += "Checked " + std::string(directory) + ":\n";
  for (const std::string& line : check.summary) text += "  " + line + "\n";
  text += std::to_string(check.errors) + (check.errors == 1 ? " error, " : " errors, ") +
          std::to_string(check.warnings) + (check.warnings == 1 ? " warning\n" : " warnings\n");
  std::fputs(text.c_str(), out);
  std::fflush(out);
  if (check.errors > 0) return kExitRunFailed;
  return check.warnings > 0 ? kExitWarnings : kExitCompleted;
}
