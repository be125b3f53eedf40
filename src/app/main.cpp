#include <cstdlib>

#include "app/program.h"

int main(int argc, char** argv) {
  // libzip converts every member's DOS time with mktime, which re-reads the zone file each time
  // while TZ is unset; naming the system's zone file keeps the zone and reads it once.
  setenv("TZ", ":/etc/localtime", 0);
#ifdef SETUP_UPGRADE_LIST_WITH_REG
  return RunProgram(argc, argv, kRegUpgradeList);
#else
  return RunProgram(argc, argv, kStandardUpgradeList);
#endif
}
