#pragma once

#include <string>

class TEditorView;

// The editor's three actions, driven by the window's events. Failures throw
// TEditorError at the failing step; what was done before it stays done.
class TEditorActions {
public:
    explicit TEditorActions(TEditorView& view) : View(view) {}

    void LoadRomButtonClick();
    void TeamSelectSelect();
    void SaveCurrentButtonClick();
    void LoadCurrentTeam();

    // Full path of the ROM image chosen last; empty until the first choice.
    const std::string& RomFileName() const { return RomFileNameValue; }

private:
    TEditorView& View;
    std::string RomFileNameValue;
};
