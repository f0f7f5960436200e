#pragma once

#include "stats/RomDrop.h"
#include "stats/TEditorActions.h"
#include "stats/TEditorView.h"
#include "web/TDropDownList.h"
#include "web/TImageBox.h"
#include "web/TOpenRomDialog.h"
#include "web/TSpinEdit.h"

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// The editor's window as a page: the controls the page's maker laid out from
// the window's table, their events handed to the editor actions, which reach
// back through TEditorView.
class TMainForm : public TEditorView {
public:
    TMainForm();

    // Stat field n (1..20), found by its name "StatsEdit<n>".
    TSpinEdit& FieldByNumber(int number) const;
    TDropDownList& TeamList() { return TeamSelect; }

    std::string FieldText(int number) const override;
    void SetFieldText(int number, const std::string& text) override;
    void SetFieldEnabled(int number, bool enabled) override;
    int TeamIndex() const override;
    std::string TeamText() const override;
    void SetTeamSelectEnabled(bool enabled) override;
    void SetSaveCurrentEnabled(bool enabled) override;
    void LoadTeamPicture(const std::string& path) override;
    bool RunOpenRomDialog(std::string& path) override;
    // The browser's picker has no name box; it opens beside the file.
    void SetOpenRomDialogPath(const std::string& path) override { OpenRom.StartFrom(path); }
    std::string ProgramDirectory() const override;

    void LoadRomButtonClick();
    void TeamSelectSelect();
    // An item of the open list clicked.
    void TeamSelectItemPicked(int index);
    void SaveCurrentButtonClick();
    // A drop on the window: whether it brings a ROM image to load (see
    // DroppedRomPath), and the loading of the one it brought.
    bool TakesDrop(std::span<const TDroppedItem> items) const;
    void RomFileDropped(const std::string& path);

    // Tab on the last control or Shift+Tab on the first goes round to the
    // other end; true when it did.
    bool TabAround(bool backwards);

private:
    // Runs an action; a failure it raises is shown in the error box, which
    // the action waits on as on any file access. Input that comes meanwhile
    // is kept by the page and handled once the action is over.
    void RunHandler(const std::function<void()>& handler);
    std::string PortraitUrl(std::string_view team) const;

    TEditorActions Actions;
    TDropDownList TeamSelect;
    TImageBox TeamAvatarsImage;
    TOpenRomDialog OpenRom;
    std::vector<std::unique_ptr<TSpinEdit>> Fields;
    bool Busy = false;
};
