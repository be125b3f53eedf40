#pragma once
// A distributor's check of a distribution: the five archives read as a run reads them, the
// release their message file names and the update script, with nothing written anywhere.

#include <string>
#include <string_view>
#include <vector>

#include "controlfiles/check_finding.h"

struct DistributionCheck {
  CheckFindings findings;
  std::vector<std::string> summary;  ///< lines about what the distribution holds, for after the findings
  bool missing_directory = false;  ///< the directory does not exist; nothing else was checked
  int errors = 0;
  int warnings = 0;
};

/// Checks the distribution in Directory (a directory that does not exist is one error):
/// - each archive present (KUTIL.ZIP may be missing, as a run goes on without it), readable, and
///   every member's data read to the end with its CRC checked; a damaged archive is an error;
/// - the members a run passes over (stored paths leading outside, links, devices, encrypted
///   members, names without a file name, names that differ only in case), as warnings;
/// - for every stage with languages, which languages it carries; a language the dialogs offer
///   for that stage without a member in it is a warning, as is a missing message file;
/// - the release, from the header of "kelvane.msg" in KBASE.ZIP, read by the installed-version
///   rules; none is an error, as is a "kelvane.rus" or "kelvane.ger" without a version header;
/// - control files (KCTL.ZIP) and the update script whose lines end in a line feed alone, which
///   a run reads as one long line cut at 255 characters, as errors;
/// - member names that are not 8.3 names, which the boards' file system cannot hold, as warnings;
/// - the update script "kelvane.upd" in KBASE.ZIP (see CheckUpdateScript).
/// Findings name the archive, or the archive and member ("KBASE.ZIP/kelvane.upd").
DistributionCheck CheckDistribution(std::string_view directory);
