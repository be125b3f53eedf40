#pragma once
// The control files and the update script of the demo distribution (CP866, CR LF line ends).

#include <string>
#include <string_view>

#include "installation/install_state.h"

/// KELVANE.CT<digit> of release Version: [System], [Modem] and [Files&Dirs] with every key the
/// installer sets, commented in Language, as that release ships them.
std::string DemoMainControlFile(Language language, std::string_view version);

/// AREAS.CT<digit> of release Version: three [Area] sections.
std::string DemoAreasControlFile(Language language, std::string_view version);

/// NETMAIL.CT<digit>, which releases after demo_release::kMessageBaseAdded ship.
std::string DemoNetmailControlFile(Language language);

/// "kelvane.upd" of release Version: remarks, then the "V" line and instructions of every
/// release of the history before Version, then Version's own line.
std::string DemoUpdateScript(std::string_view version);
