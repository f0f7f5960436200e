#pragma once

#include <windows.h>

#include <string>

struct TControlLayout;

// What a screen reader hears of the window's controls and of the error box,
// through MSAA: each window answers WM_GETOBJECT for its client area with an
// object of its own, made over the system's standard one, which says the
// name, role, value and description that form/'s rule gives. The libraries
// this needs are loaded when a screen reader first asks.
namespace AccessibleObject {

enum class TValueSource {
    System,       // what the standard object says
    WindowText,   // a field's text
    ListSelection // the list's selected item
};

struct TDescription {
    std::wstring Name;
    LONG Role = 0; // ROLE_SYSTEM_*
    TValueSource Value = TValueSource::System;
    // Empty: what the standard object says.
    std::wstring Description;
    // Shows no children: a field's edit box is the field itself.
    bool Leaf = false;
};

// A control of the window table as form/'s rule describes it.
TDescription ForControl(const TControlLayout& control);

// From now on `window` answers with `description`; a window answering
// already keeps its own.
void Attach(HWND window, TDescription description);

// The system's modal box `box` (a message box), for as long as it is open:
// an alert named by its caption, its message the description; screen
// readers are told it came up. Anything but a dialog is left alone.
void AttachAlert(HWND box) noexcept;

// Tells screen readers that the value `window` shows has changed.
void ValueChanged(HWND window);

} // namespace AccessibleObject
