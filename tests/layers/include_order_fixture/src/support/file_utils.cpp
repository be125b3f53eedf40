// Folders side by side include neither each other.
#include "zip/zip_archive.h"
