#pragma once

#include "stats/TEditorActions.h"
#include "stats/TEditorView.h"

#include <QWidget>

#include <memory>

class QFileDialog;
class TButton;
class TDropDownList;
class TImageBox;
class TOpenRomDialog;
class TSpinEdit;

// The editor's one window: builds its controls from the window's table and hands their events to
// the editor actions, which reach back through TEditorView.
class TMainForm : public QWidget, public TEditorView {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);
    ~TMainForm() override;

    // Stat field n (1..20), found by its name "StatsEdit<n>".
    TSpinEdit* FieldByNumber(int number) const;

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

    // The file-open dialog "OpenRom", kept from its first use on.
    QFileDialog* OpenRomDialog();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void PlaceOnDesktop();
    void PlaceWithFrame();
    void LoadRomButtonClick();
    void TeamSelectSelect();
    void SaveCurrentButtonClick();

    TEditorActions Actions;

    TDropDownList* TeamSelect = nullptr;
    TButton* LoadRomButton = nullptr;
    TButton* SaveCurrentButton = nullptr;
    TImageBox* TeamAvatarsImage = nullptr;
    std::unique_ptr<TOpenRomDialog> OpenRom;

    bool Placed = false;
    bool PlacedWithFrame = false;
    bool IconSet = false;
};
