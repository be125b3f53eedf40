#pragma once
// A libzip source over an open archive file that reads through a window of 256 KiB with pread:
// libzip reads an archive in many small pieces (every entry's header, then its data), and the
// window turns a run of neighbouring pieces into one system call.

#include "zip/libzip_handle.h"

/// Opens the archive in the regular file Fd with libzip Flags through such a window. On success
/// the archive owns Fd and closes it when discarded; on failure Error is libzip's error code (the
/// same as zip_fdopen's) and Fd stays the caller's.
ZipHandle OpenWindowedArchive(int fd, int flags, int& error);
