#include "host/module.h"

#ifdef _WIN32
#include "windows/module.inc"
#else
#include "unix/module.inc"
#endif
