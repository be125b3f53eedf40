#pragma once
// The version of an installation, from the header of its message file.

#include <string>
#include <string_view>

struct InstalledVersion {
  bool readable = false;  ///< "kelvane.msg" was opened and holds its whole header text
  std::string version;    ///< the header text before "alpha", else "beta", else "gamma"
  bool is_alpha = false;  ///< the header holds "alpha"
};

/// Reads the first 50 bytes of Directory's "kelvane.msg" (a length byte and the header text).
InstalledVersion ReadInstalledVersion(std::string_view directory);
