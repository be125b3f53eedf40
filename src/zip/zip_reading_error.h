#pragma once
// The component's texts: the messages it shows or raises, and which of them a libzip error is.

#include <string_view>

/// Texts the component shows in a message box or raises.
inline constexpr std::string_view kNoZipFileSpecified = "Error - no zip file specified";
inline constexpr std::string_view kNoValidZipEntries = "No valid zip entries found";
inline constexpr std::string_view kErrorReadingZip = "Error reading Zip File";
inline constexpr std::string_view kError2ReadingZip = "Error 2 reading Zip file";
inline constexpr std::string_view kError3ReadingZip = "Error 3 reading Zip file";
inline constexpr std::string_view kError4ReadingZip = "Error 4 reading Zip file";
inline constexpr std::string_view kError5ReadingZip = "Error 5 reading Zip file";
inline constexpr std::string_view kCannotOpenFile = "Cannot open file %s";
inline constexpr std::string_view kFatalDllError = "Fatal DLL Error: abort exception";

/// The "reading Zip" text for a libzip error code:
///   "Error reading Zip File"  the archive cannot be read to its end: read, seek or tell failures,
///                             entries that begin but whose end record was cut off;
///   "Error 2 ..."             the archive's records contradict each other (or span disks);
///   "Error 3 ..."             member data damaged: CRC mismatch, compressed data invalid;
///   "Error 4 ..."             a compression or encryption method that cannot be read;
///   "Error 5 ..."             a member larger than its declared size, or sizes beyond memory.
std::string_view ReadingErrorText(int zip_error);
