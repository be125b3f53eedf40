#pragma once
// The component's texts for libzip's errors.

#include <string_view>

/// The "reading Zip" text for a libzip error code:
///   "Error reading Zip File"  the archive cannot be read to its end: read, seek or tell failures,
///                             entries that begin but whose end record was cut off;
///   "Error 2 ..."             the archive's records contradict each other (or span disks);
///   "Error 3 ..."             member data damaged: CRC mismatch, compressed data invalid;
///   "Error 4 ..."             a compression or encryption method that cannot be read;
///   "Error 5 ..."             a member larger than its declared size, or sizes beyond memory.
std::string_view ReadingErrorText(int zip_error);
