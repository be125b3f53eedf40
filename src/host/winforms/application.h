#pragma once
// What the windowed program does once before its first form.

namespace winforms {

/// Registers the common controls the forms use (the progress bar among them).
void StartApplication();

}  // namespace winforms
