#pragma once
// The window classes of forms and containers, and how their procedures hand the messages of
// their child controls to the controls' objects. Internal to the form library.

#include <windows.h>

namespace winforms {

/// Posted to a form once it has become active; its loop then calls Activated.
inline constexpr UINT kActivatedMessage = WM_APP + 1;

/// The class of forms (a dialog's window procedure for what the form does not handle itself).
const wchar_t* FormClass();
/// The class of panels, group boxes and other windows that hold controls.
const wchar_t* ContainerClass();

/// Hands a child's notification or colour request to its control. True when it was handled,
/// with the message's result in Result.
bool RouteChildMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT& result);

}  // namespace winforms
