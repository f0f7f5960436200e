#pragma once

#include <QString>

// Text the error box shows for a failure message.
QString ErrorBoxText(const QString& message);

// Shows the modal error box for a failure message and waits until it is closed.
void ShowErrorBox(const QString& message);
