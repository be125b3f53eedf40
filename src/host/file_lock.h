#pragma once
// Locks on whole files, held by the process until it lets go or ends (the host releases the lock
// of a process that dies).

#include <string>

#include "host/file.h"

namespace host {

/// Opens the file Path for locking, creating it (mode 0644) when missing and never through a
/// link; not open (errno set) on failure.
File OpenLockFile(const std::string& path);

enum class LockResult { kLocked, kBusy, kFailed };

/// Takes the exclusive lock of File without waiting: kBusy when another holder has it, kFailed
/// (errno set) when the lock cannot be taken at all.
LockResult TryLockExclusive(File& file);

}  // namespace host
