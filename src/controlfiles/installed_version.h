#pragma once
// The version of an installation, from the header of its message file.

#include <string>
#include <string_view>

struct InstalledVersion {
  bool readable = false;  ///< "kelvane.msg" was opened and holds its whole header text
  std::string version;    ///< the header text before "alpha", else "beta", else "gamma"
  bool is_alpha = false;  ///< the header holds "alpha"
  std::string header;     ///< the whole header text, which names the release to a person
};

/// Reads the first 50 bytes of Directory's "kelvane.msg" (a length byte and the header text);
/// Directory is cut at 80 characters. Only the first 49 characters of the header text are
/// examined. When the file cannot be opened or ends before its header text does, the result is
/// not readable, with an empty version and no alpha mark.
InstalledVersion ReadInstalledVersion(std::string_view directory);

/// The version that a message file whose first bytes are FirstBytes (the first 50 are examined)
/// and whose whole size is FileSize names, by the rules of ReadInstalledVersion.
InstalledVersion VersionFromMessageHeader(std::string_view first_bytes, unsigned long long file_size);

/// The same reading of a whole message file held in memory (the one a distribution ships).
InstalledVersion VersionOfMessageFile(std::string_view contents);
