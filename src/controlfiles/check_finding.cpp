/*
 * Builds the report line of a finding; a line number of 0 leaves that part out.
 */
#include "controlfiles/check_finding.h"

std::string FormatFinding(const CheckFinding& finding) {
  std::string text = finding.file;
  if (finding.line > 0) text += ":" + std::to_string(finding.line);
  text += finding.severity == CheckFinding::kError ? ": error: " : ": warning: ";
  return text + finding.text;
}
