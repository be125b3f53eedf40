#include "board/backup_manifest.h"
#include "host/file.h"
#include "support/text_utils.h"
#include "zip/zip_archive.h"
