#include "TErrorBox.h"

QString ErrorBoxText(const QString& message) { return message; }

void ShowErrorBox(const QString&) {}
