/*
 * Readies time zone and streams before RunProgram; a build define picks the upgrade list.
 */
#include "app/program.h"
#include "host/clock.h"
#include "host/console.h"

int main(int argc, char** argv) {
  host::KeepTimeZone();
  host::SetUpStandardStreams();
#ifdef SETUP_UPGRADE_LIST_WITH_REG
  return RunProgram(argc, argv, kRegUpgradeList);
#else
  return RunProgram(argc, argv, kStandardUpgradeList);
#endif
}
