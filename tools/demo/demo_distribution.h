#pragma once
// The demo distribution: the five archives of one release, with members for every stage and
// all three languages, for trying the installer and for its tests.

#include <string>
#include <string_view>
#include <vector>

#include "zip/zip_writer.h"

struct DemoArchive {
  std::string name;  ///< "KBASE.ZIP"
  std::vector<ZipMember> members;
};

/// The archives KBASE.ZIP, KMISC.ZIP, KUTIL.ZIP, KDOC.ZIP and KCTL.ZIP of release Version (see
/// IsDemoVersion), texts in CP866 with CR LF line ends. Every text names the release, so an
/// upgrade shows which files it replaced. The message files' headers read Version + "beta".
std::vector<DemoArchive> DemoDistribution(std::string_view version);

/// The member Name of the archive Archive in Distribution; empty when there is none.
std::string DemoMember(const std::vector<DemoArchive>& distribution, std::string_view archive, std::string_view name);

/// Writes the five archives into Directory, which must exist. False, with Error naming the
/// archive, when one cannot be written.
bool WriteDemoDistribution(std::string_view directory, std::string_view version, std::string& error);
