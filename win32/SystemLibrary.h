#pragma once

#include <windows.h>

// Libraries the window needs only for some actions are loaded on first use
// from the system folder, so that showing the window does not wait for them.

inline HMODULE LoadSystemLibrary(const wchar_t* name)
{
    return LoadLibraryExW(name, nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
}

// A function of `module` by name, or null.
template <typename TFunction>
TFunction LibraryFunction(HMODULE module, const char* name)
{
    if (!module)
        return nullptr;
    // Through void(*)(), which stands for any function type.
    return reinterpret_cast<TFunction>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}
