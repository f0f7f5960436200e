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

    // A ROM image dropped on the window (see DroppedRomPath): taken as if it
    // had been chosen in the file-open dialog, whose name box then starts
    // from it.
    void RomFileDropped(const std::string& path);

    // Full path of the ROM image chosen last; empty until the first choice.
    const std::string& RomFileName() const { return RomFileNameValue; }

private:
    void UseChosenRom(const std::string& path);

    TEditorView& View;
    std::string RomFileNameValue;
};
