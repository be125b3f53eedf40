// In the user's temporary directory, as Windows programs keep theirs.
#include "testing/fresh_directory.h"

#include <stdexcept>

#include "host/file_system.h"
#include "host/host_path.h"

namespace testing_support {

std::string MakeFreshDirectory() {
  const std::optional<std::string> made = host::MakeUniqueDirectory(host::SystemTempDirectory(), "kelvane-test-");
  if (!made) throw std::runtime_error("cannot make a directory in " + host::SystemTempDirectory());
  return *made;
}

}  // namespace testing_support
