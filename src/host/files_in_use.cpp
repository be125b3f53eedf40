#include "host/files_in_use.h"

#ifdef _WIN32
#include "windows/files_in_use.inc"
#else
#include "unix/files_in_use.inc"
#endif
