/*
 * Turns findings into printable text and tallies them by severity, reading its input without
 * changing it.
 */
#include "controlfiles/check_finding.h"

std::string FormatFinding(const CheckFinding& finding) {
  std::string text = finding.file;
  if (finding.line > 0) text += ":" + std::to_string(finding.line);
  switch (finding.severity) {
    case CheckFinding::kError: text += ": error: "; break;
    case CheckFinding::kWarning: text += ": warning: "; break;
    case CheckFinding::kNote: text += ": note: "; break;
  }
  return text + finding.text;
}

FindingCounts CountFindings(const std::vector<CheckFinding>& findings) {
  FindingCounts counts;
  for (const CheckFinding& finding : findings) {
    if (finding.severity == CheckFinding::kError) ++counts.errors;
    if (finding.severity == CheckFinding::kWarning) ++counts.warnings;
  }
  return counts;
}
