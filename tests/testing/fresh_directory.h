#pragma once
// A fresh directory for one test, made where this host keeps temporary files.

#include <string>

namespace testing_support {

/// Makes a new directory named kelvane-test-XXXXXX (six characters of its own) and returns its path;
/// throws when it cannot.
std::string MakeFreshDirectory();

}  // namespace testing_support
