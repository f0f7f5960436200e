#pragma once

#include "form/FailurePath.h"

// The modal error box, a <dialog>: shows the failure and returns once it is
// closed (OK, Enter, Space or Escape), as the desktop's message box does.
// Meanwhile the page behind it is inert and the focus stays in the box;
// then it goes back where it was.
void ShowErrorBox(const TErrorBoxContent& content);
