#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Shows the modal error box for a failure message, owned by `owner` so the
// program's windows take no input while it is open; the keyboard focus then
// returns where it was.
void ShowErrorBox(HWND owner, const std::string& message);

// Runs an event handler; any failure it raises is shown in the error box
// instead of leaving the handler. Nothing may unwind through a window
// procedure: the system's frames in between know nothing of C++ exceptions.
void RunHandler(HWND owner, const std::function<void()>& handler);
