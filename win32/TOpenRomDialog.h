#pragma once

#include "form/WindowRules.h"

#include <windows.h>

#include <string>

// The file-open dialog "OpenRom": one filter, "GB Rom (*.gb)"; the named file
// and its folder need not exist. Its name box starts empty and then with the
// full path chosen last, which a cancel leaves as it was.
class TOpenRomDialog {
public:
    // Runs modally over `owner`; true and the chosen full path (UTF-8) when
    // confirmed, false when cancelled. A name that makes a longer path than
    // 259 characters, or a failure of the dialog, throws TEditorError.
    bool Execute(HWND owner, std::string& path);

    // The name box starts from `path` (UTF-8) next, as if it had been chosen.
    void StartFrom(const std::string& path);

private:
    TNameBoxStart<std::wstring> NameBoxStart;
};
