#pragma once

#include "TEditorActions.h"
#include "TEditorView.h"

#include <QWidget>

class TMainForm : public QWidget, public TEditorView {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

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

private:
    TEditorActions Actions;
};
