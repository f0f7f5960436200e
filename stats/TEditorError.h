#pragma once

#include <stdexcept>
#include <string>

// The one error type of the editor: it carries the message the user sees in
// the error box. Raised where a failure happens, caught only by the window.
class TEditorError : public std::runtime_error {
public:
    explicit TEditorError(const std::string& message) : std::runtime_error(message), Text(message) {}

    // The whole message; what() stops at its first NUL, as a C string does,
    // and a pasted field text can hold one.
    const std::string& Message() const noexcept { return Text; }

private:
    std::string Text;
};
