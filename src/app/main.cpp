#include "app/program.h"

int main(int argc, char** argv) {
#ifdef SETUP_UPGRADE_LIST_WITH_REG
  return RunProgram(argc, argv, kRegUpgradeList);
#else
  return RunProgram(argc, argv, kStandardUpgradeList);
#endif
}
