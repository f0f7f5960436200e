#pragma once

#include "TEditorActions.h"
#include "TEditorView.h"

#include <QWidget>

#include <memory>

class QAbstractFileIconProvider;
class QFileDialog;
class QLabel;
class TButton;
class TConfirmOnEnter;
class TDropDownList;
class TGroupBox;
class TImageBox;
class TSpinEdit;

// The editor's one window: lays out the controls and hands their events to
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
    std::string ProgramDirectory() const override;

    const TEditorActions& EditorActions() const { return Actions; }

    // The file-open dialog "OpenRom", kept from its first use on.
    QFileDialog* OpenRomDialog();

protected:
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void PlaceOnDesktop();
    void PlaceWithFrame();
    void LoadRomButtonClick();
    void TeamSelectSelect();
    void SaveCurrentButtonClick();

    TEditorActions Actions;

    TGroupBox* ActionsGroupBox;
    QLabel* TeamSelectLabel;
    TDropDownList* TeamSelect;
    TButton* LoadRomButton;
    TButton* SaveCurrentButton;
    TGroupBox* StatsGroupBox;
    QLabel* LabelHP;
    QLabel* LabelPower;
    QLabel* LabelSpeed;
    QLabel* LabelDefence;
    TImageBox* TeamAvatarsImage;
    QFileDialog* OpenRom = nullptr;
    std::unique_ptr<QAbstractFileIconProvider> OpenRomIcons;
    TConfirmOnEnter* OpenRomEnter = nullptr;

    QString LastChosenPath;
    bool Placed = false;
    bool PlacedWithFrame = false;
    bool IconSet = false;
};
