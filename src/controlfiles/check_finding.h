#pragma once
// What a check of a distribution reports: one finding per line, as compilers print them.

#include <string>
#include <vector>

struct CheckFinding {
  /// A note tells something a distributor may want to know; it is no fault.
  enum Severity { kWarning, kError, kNote };
  std::string file;  ///< the archive, or the archive and its member ("KBASE.ZIP/kelvane.upd")
  int line = 0;      ///< the line in the file, counted from 1; 0 when the finding is about the whole file
  Severity severity = kWarning;
  std::string text;
};

/// "FILE:LINE: warning: TEXT" (or "FILE: error: TEXT" without a line).
std::string FormatFinding(const CheckFinding& finding);

/// The errors and warnings among Findings (notes are neither).
struct FindingCounts {
  int errors = 0;
  int warnings = 0;
};
FindingCounts CountFindings(const std::vector<CheckFinding>& findings);

using CheckFindings = std::vector<CheckFinding>;
