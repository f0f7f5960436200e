#pragma once

#include <functional>
#include <string>

// The message of the TEditorError that `action` raises, "no error" when it
// raises none, or "unexpected exception: ..." for any other exception.
std::string ErrorOf(const std::function<void()>& action);
