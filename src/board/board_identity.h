#pragma once
// Each installation has an identity of its own, given when it is made and kept in its history
// ("setup.his", a line "identity<TAB><id>" that the history's readers pass over as no entry) and
// in each backup manifest it writes ("board <id>"), so that a backup copied from another board
// is never applied to this one. A board made by an earlier version of the program, which gave
// none, gets its identity at its next run, and the backups it already holds get it with it.

#include <string>

/// The identity that DestDir's history gives its installation (the first one it records); empty
/// when it records none or cannot be read.
std::string BoardIdentity(const std::string& dest_dir);

/// BoardIdentity of DestDir, given to it now when its history records none: a new one, appended
/// to the history, and recorded in each backup manifest of DestDir that carries none. Empty when
/// the history cannot be written.
std::string GiveBoardIdentity(const std::string& dest_dir);

/// A new identity: 32 hexadecimal digits from the host's source of random numbers.
std::string NewBoardIdentity();
