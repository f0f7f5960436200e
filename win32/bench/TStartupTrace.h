#pragma once

// Window hooks that time a program's start-up: when each control of its
// window is made and how long that takes with everything done to it, the
// messages known to be slow under Wine, each paint, and the working set at
// each step. For the start-up trace programs only; nothing shipped has them.

#include <windows.h>

#include <string>

namespace StartupTrace {

// Milliseconds since the process was made.
double Since();
// Sets the hooks on this thread; call first thing in WinMain.
void Begin();
// A named step, with the working set there.
void Mark(const std::string& what);
// The last control is done.
void EndControls();
// Counts a message dispatched from the loop that took since `start`.
void Dispatched(const MSG& message, double start);
// Writes the trace, `extra` after the steps, to `path`; false if it cannot.
bool Write(const char* path, const std::string& extra);

} // namespace StartupTrace
