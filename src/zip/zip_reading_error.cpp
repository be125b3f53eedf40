/*
 * Sorts libzip's error codes into the fixed messages shown to the user; a code without a case of
 * its own gets the general text.
 */
#include "zip/zip_reading_error.h"

#include <zip.h>

std::string_view ReadingErrorText(int zip_error) {
  switch (zip_error) {
    case ZIP_ER_INCONS:
    case ZIP_ER_MULTIDISK:
      return kError2ReadingZip;
    case ZIP_ER_CRC:
    case ZIP_ER_ZLIB:
    case ZIP_ER_COMPRESSED_DATA:
      return kError3ReadingZip;
    case ZIP_ER_COMPNOTSUPP:
    case ZIP_ER_ENCRNOTSUPP:
      return kError4ReadingZip;
    case ZIP_ER_MEMORY:
      return kError5ReadingZip;
    default:
      return kErrorReadingZip;
  }
}
