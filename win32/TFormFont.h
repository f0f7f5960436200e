#pragma once

#include "form/TLayoutScale.h"

#include <windows.h>

// The window's font, and the scale the whole window takes from it.
HFONT CreateFormFont(UINT dpi);

// The font's text height at `dpi` against that of the same font on the
// screen the table is drawn for, so the table's pixels hold exactly there
// whatever font stands in.
TLayoutScale ScaleFor(HFONT font, UINT dpi);
