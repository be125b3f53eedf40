#pragma once
// Changing this process's environment in a test, on every host.

#include <stdlib.h>

#include <string>

namespace testing_support {

inline void SetEnv(const char* name, const std::string& value) {
#ifdef _WIN32
  _putenv_s(name, value.c_str());
#else
  setenv(name, value.c_str(), 1);
#endif
}

inline void UnsetEnv(const char* name) {
#ifdef _WIN32
  _putenv_s(name, "");
#else
  unsetenv(name);
#endif
}

/// The variable that names the system's directory for temporary files (host::SystemTempDirectory).
#ifdef _WIN32
inline constexpr const char* kTemporaryDirectoryVariable = "TMP";
#else
inline constexpr const char* kTemporaryDirectoryVariable = "TMPDIR";
#endif

}  // namespace testing_support
