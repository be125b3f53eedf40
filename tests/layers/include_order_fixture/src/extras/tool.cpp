#include "host/file.h"
