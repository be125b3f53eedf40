#include "host/directory_listing.h"

#ifdef _WIN32
#include "windows/directory_listing.inc"
#else
#include "unix/directory_listing.inc"
#endif
