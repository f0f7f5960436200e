#pragma once

#include "form/TLayoutScale.h"

#include <windows.h>

// The window's font at `dpi`, for the caller to delete.
HFONT CreateFormFont(UINT dpi);

// The scale the whole window takes from its font at `dpi`.
TLayoutScale ScaleFor(HFONT font, UINT dpi);
