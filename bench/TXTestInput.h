#pragma once

#include <string>

// Ends the process with "input-latency-error WHY" on standard output.
[[noreturn]] void Fail(const std::string& why);

// Real input through the X server's XTEST extension, as xdotool sends it,
// on a connection of its own to $DISPLAY; libXtst is looked up at run time.
// Apart from the hook, so that Xlib's macros stay out of Qt's way.
class TXTestInput {
public:
    enum class TKey { Down, Up };

    TXTestInput();
    TXTestInput(const TXTestInput&) = delete;
    TXTestInput& operator=(const TXTestInput&) = delete;

    // A press and a release, sent at once.
    void Tap(TKey key);
    // The pointer to a point of the screen, once the server has it there.
    void MoveTo(int x, int y);
    // The left button pressed and released where the pointer is.
    void Click();

private:
    void* Connection = nullptr;
    void* Library = nullptr;
};
