#include "host/file_lock.h"

#include <cerrno>

#ifdef _WIN32
#include "windows/file_lock.inc"
#else
#include "unix/file_lock.inc"
#endif
