#include "host/winforms/application.h"

#include <windows.h>
#include <commctrl.h>

namespace winforms {

void StartApplication() {
  INITCOMMONCONTROLSEX controls = {sizeof controls, ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
}

}  // namespace winforms
