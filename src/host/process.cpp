#include "host/process.h"

#ifdef _WIN32
#include "windows/process.inc"
#else
#include "unix/process.inc"
#endif
