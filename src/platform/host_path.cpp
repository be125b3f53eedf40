/*
 * Takes the home and temporary directories from the environment, with fallbacks, and puts the
 * default destination under the home.
 */
#include "platform/host_path.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

namespace host {
namespace {

std::string HomeDirectory() {
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; the user database is asked next.
  if (home && *home) return home;
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
    return found->pw_dir;
  return "/";
}

}  // namespace

std::string DefaultDestination() { return Join(HomeDirectory(), "KELVANE"); }

std::string SystemTempDirectory() {
  const char* temp = std::getenv("TMPDIR");
  return temp && *temp ? temp : "/tmp";
}

}  // namespace host
