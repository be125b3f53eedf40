// The host layer is the bottom: it includes nothing of the program above it.
#include "support/text_utils.h"
#include "host/file.h"
