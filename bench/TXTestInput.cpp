/*
 * Sends key, button and pointer events through XTEST functions found by name in the library the
 * constructor opens, so nothing here links to it.
 */
#include "bench/TXTestInput.h"

#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <dlfcn.h>

namespace {

using TFakeKey = int (*)(Display*, unsigned int, Bool, unsigned long);
using TFakeButton = int (*)(Display*, unsigned int, Bool, unsigned long);
using TFakeMotion = int (*)(Display*, int, int, int, unsigned long);

template <typename T>
T Lookup(void* library, const char* name)
{
    const auto found = reinterpret_cast<T>(dlsym(library, name));
    if (!found)
        Fail(std::string("libXtst.so.6 lacks ") + name);
    return found;
}

Display* Of(void* connection)
{
    return static_cast<Display*>(connection);
}

} // namespace

TXTestInput::TXTestInput()
{
    Connection = XOpenDisplay(nullptr);
    Library = dlopen("libXtst.so.6", RTLD_NOW | RTLD_LOCAL);
    if (!Connection || !Library)
        Fail(!Connection ? "cannot connect to the X display" : "no libXtst.so.6");
}

void TXTestInput::Tap(TKey key)
{
    // Looked up on the first call only; later calls reuse the pointer.
    static const auto fake = Lookup<TFakeKey>(Library, "XTestFakeKeyEvent");
    // XTEST takes keycodes, so the keysym goes through the keyboard mapping first.
    const unsigned int code = XKeysymToKeycode(Of(Connection), key == TKey::Down ? XK_Down : XK_Up);
    fake(Of(Connection), code, True, 0);
    fake(Of(Connection), code, False, 0);
    XFlush(Of(Connection));
}

void TXTestInput::MoveTo(int x, int y)
{
    static const auto fake = Lookup<TFakeMotion>(Library, "XTestFakeMotionEvent");
    // Screen -1 is the one the pointer is already on.
    fake(Of(Connection), -1, x, y, 0);
    // Waits until the server has handled the motion, where XFlush would only send it, so a
    // following Click lands at the new point.
    XSync(Of(Connection), False);
}

void TXTestInput::Click()
{
    static const auto fake = Lookup<TFakeButton>(Library, "XTestFakeButtonEvent");
    fake(Of(Connection), 1, True, 0);
    fake(Of(Connection), 1, False, 0);
    XFlush(Of(Connection));
}
