#pragma once

#include "form/FailurePath.h"

// The modal error box, a <dialog>: the page is inert while it shows, and the
// focus goes back where it was once it is closed.
void ShowErrorBox(const TErrorBoxContent& content);

// The box was closed (OK, Enter, Space or Escape).
void ErrorBoxClosed();
