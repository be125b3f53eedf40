#pragma once
// Conversions between what people type or see (UTF-8) and the CP866 bytes of the control files.

#include <string>
#include <string_view>

/// UTF-8 text as CP866 bytes; a character CP866 lacks becomes "?".
std::string Utf8ToCp866(std::string_view utf8);

/// CP866 bytes as UTF-8 text for display.
std::string Cp866ToUtf8(std::string_view cp866);
