// A dialog reaches the window system through its form library.
#include <commctrl.h>
