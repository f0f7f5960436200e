#include "ProgramLocation.h"

#include "TEditorError.h"

// Filled in with the Windows back end.
std::string ProgramDirectory()
{
    throw TEditorError("I/O error 120");
}
