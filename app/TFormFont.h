#pragma once

#include "form/TLayoutScale.h"

#include <QFont>
#include <QString>

// The window's font where it is installed, else the first stand-in found;
// empty for the toolkit's own choice.
QString FontFamily();

// The window's font at the screen's dpi.
QFont FormFont(const QString& family, int dpi);

// The scale the whole window takes from its font.
TLayoutScale ScaleFor(const QFont& font, const QString& family, int dpi);
