// A dialog calls the window system through the form library, never directly.
#include <windows.h>
