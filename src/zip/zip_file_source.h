#pragma once
// A libzip source over an open archive file that reads through a window of 256 KiB with pread:
// libzip reads an archive in many small pieces (every entry's header, then its data), and the
// window turns a run of neighbouring pieces into one system call.

#include "host/file.h"
#include "zip/libzip_handle.h"

/// Opens the archive in the regular file Archive with libzip Flags through such a window. On
/// success the archive takes the file over and closes it when discarded; on failure Error is
/// libzip's error code (the same as zip_fdopen's) and Archive stays the caller's.
ZipHandle OpenWindowedArchive(host::File& archive, int flags, int& error);
