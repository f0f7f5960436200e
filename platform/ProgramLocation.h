#pragma once

#include <string>

// The separator between a folder and the name inside it, as the system spells it.
#ifdef _WIN32
inline constexpr char PathSeparator = '\\';
#else
inline constexpr char PathSeparator = '/';
#endif

// The folder of the running program, with its trailing separator, in the
// system's own bytes (UTF-8 on Windows). Throws TEditorError, worded as a
// file's failures are, when the system cannot tell.
std::string ProgramDirectory();
