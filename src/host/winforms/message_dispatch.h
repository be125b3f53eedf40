#pragma once
// One message of the queue handed to its window, with the dialog keys of forms. Internal to the
// form library.

#include "host/winforms/window_procedure.h"

namespace winforms {

void DispatchWindowMessage(const MSG& message);

/// Waits for the next message and dispatches it; false when the program has been told to end.
bool WaitAndDispatch();

}  // namespace winforms
