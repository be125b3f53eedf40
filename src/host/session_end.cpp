#include "host/session_end.h"

#include <csignal>

#ifdef _WIN32
#include "windows/session_end.inc"
#else
#include "unix/session_end.inc"
#endif
