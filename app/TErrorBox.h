#pragma once

#include <functional>
#include <string>

// Shows the modal error box for a failure message (UTF-8) and waits until it
// is closed; the keyboard focus then returns where it was.
void ShowErrorBox(const std::string& message);

// While one lives, the descriptors the error box keeps in reserve are with the
// toolkit, which opens descriptors of its own while it runs a dialog.
class TToolkitDescriptors {
public:
    TToolkitDescriptors();
    ~TToolkitDescriptors();
    TToolkitDescriptors(const TToolkitDescriptors&) = delete;
    TToolkitDescriptors& operator=(const TToolkitDescriptors&) = delete;
};

// Runs an event handler; any failure it raises is shown in the error box
// instead of leaving the handler.
void RunHandler(const std::function<void()>& handler);
