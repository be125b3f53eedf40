#pragma once
// Command lines of the processes a Windows test starts.

#include <string>

namespace testing_support {

/// One argument as the C runtime's parser of a command line (and wine's, for a Unix program)
/// reads it back.
std::wstring Quoted(const std::wstring& argument);

}  // namespace testing_support
