#include "host/console.h"

#ifdef _WIN32
#include "windows/console.inc"
#else
#include "unix/console.inc"
#endif
