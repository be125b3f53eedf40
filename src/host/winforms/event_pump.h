#pragma once
// The program's message pump: long work inside an event handler lets pending window messages
// run, so the windows repaint and take input.

namespace winforms {

/// Handles every pending window message, as a form's loop would, and returns.
void PumpEvents();

}  // namespace winforms
