// The form library may include the window system's headers.
#include <windows.h>
#include <commctrl.h>
