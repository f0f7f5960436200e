#pragma once

#include <QString>

#include <functional>

// Shows the modal error box for a failure message and waits until it is
// closed; the keyboard focus then returns where it was.
void ShowErrorBox(const QString& message);

// Runs an event handler; any failure it raises is shown in the error box
// instead of leaving the handler.
void RunHandler(const std::function<void()>& handler);
