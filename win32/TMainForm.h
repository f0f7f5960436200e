#pragma once

#include "form/TLayoutScale.h"
#include "stats/TEditorActions.h"
#include "stats/TEditorView.h"
#include "win32/TOpenRomDialog.h"

#include <windows.h>
#include <shellapi.h>

struct TControlLayout;

#include <map>
#include <string>
#include <string_view>

// The editor's one window: built from the window table, it hands the
// controls' events to the editor actions, which reach back through
// TEditorView.
class TMainForm final : public TEditorView {
public:
    static constexpr wchar_t ClassName[] = L"TMainForm";

    // Registers the window classes of the window and its own controls.
    static void Register(HINSTANCE instance);

    // Creates the window, hidden, centred on the whole desktop.
    explicit TMainForm(HINSTANCE instance);
    ~TMainForm() override;

    TMainForm(const TMainForm&) = delete;
    TMainForm& operator=(const TMainForm&) = delete;

    HWND Handle() const { return Window; }

    // A control by its name in the window table; null for an unknown name.
    HWND Control(std::string_view name) const;
    // Stat field n (1..20), found by its name "StatsEdit<n>".
    HWND FieldByNumber(int number) const;

    // Keyboard navigation of the window: the message was handled when true.
    bool PreTranslateMessage(MSG& message);

    std::string FieldText(int number) const override;
    void SetFieldText(int number, const std::string& text) override;
    void SetFieldEnabled(int number, bool enabled) override;
    int TeamIndex() const override;
    std::string TeamText() const override;
    void SetTeamSelectEnabled(bool enabled) override;
    void SetSaveCurrentEnabled(bool enabled) override;
    void LoadTeamPicture(const std::string& path) override;
    bool RunOpenRomDialog(std::string& path) override;
    void SetOpenRomDialogPath(const std::string& path) override;
    std::string ProgramDirectory() const override;

    const TEditorActions& EditorActions() const { return Actions; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);

    void CreateControls();
    // Rescales every control and the font for a screen of another dpi.
    void ApplyLayout(UINT dpi);
    RECT ScaledArea(const TControlLayout& entry) const;
    void FitListHeight(const TControlLayout& entry, HWND list) const;
    void OnCommand(int id, int code);
    void OnActivate(bool active);
    // A drop of one file loads it; anything else, or a drop while a modal
    // box is open, changes nothing.
    void OnDropFiles(HDROP drop);
    HWND FirstTabControl() const;

    void LoadRomButtonClick();
    void TeamSelectSelect();
    void SaveCurrentButtonClick();

    HINSTANCE Instance;
    HWND Window = nullptr;
    HFONT Font = nullptr;
    UINT CurrentDpi = 0;
    TLayoutScale CurrentScale;
    HWND SavedFocus = nullptr;
    std::map<std::string, HWND, std::less<>> Controls;
    std::map<int, std::string> NamesById;
    TOpenRomDialog OpenRom;
    TEditorActions Actions;
};
