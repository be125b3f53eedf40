#include "app/program.h"
#include "host/clock.h"

int main(int argc, char** argv) {
  host::KeepTimeZone();
#ifdef SETUP_UPGRADE_LIST_WITH_REG
  return RunProgram(argc, argv, kRegUpgradeList);
#else
  return RunProgram(argc, argv, kStandardUpgradeList);
#endif
}
