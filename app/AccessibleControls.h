#pragma once

#include "form/AccessibleNames.h"

#include <QAccessible>

// What a screen reader reads of the window's controls, from form/'s rule:
// the stat fields as spin buttons with their value, the portrait strip as an
// image, the team list by its label, the error box as an alert. Qt's own
// interfaces serve the rest, named by the window
// (QWidget::accessibleName). Installed once; later calls do nothing.
void InstallAccessibleControls();

QAccessible::Role QtAccessibleRole(TAccessibleRole role);
