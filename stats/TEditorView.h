#pragma once

#include <string>

// What the editor actions need of the main window. Fields are numbered 1..20;
// texts are UTF-8.
class TEditorView {
public:
    virtual ~TEditorView() = default;

    virtual std::string FieldText(int number) const = 0;
    virtual void SetFieldText(int number, const std::string& text) = 0;
    virtual void SetFieldEnabled(int number, bool enabled) = 0;

    virtual int TeamIndex() const = 0;
    virtual std::string TeamText() const = 0;
    virtual void SetTeamSelectEnabled(bool enabled) = 0;

    virtual void SetSaveCurrentEnabled(bool enabled) = 0;

    // Replaces the portrait strip with the bitmap at `path` once it has been
    // read completely; throws TEditorError and keeps the old one otherwise.
    virtual void LoadTeamPicture(const std::string& path) = 0;

    // Runs the file-open dialog; true and the chosen full path when confirmed.
    virtual bool RunOpenRomDialog(std::string& path) = 0;
    // The path the dialog's name box starts from next, as if it had been
    // chosen there.
    virtual void SetOpenRomDialogPath(const std::string& path) = 0;

    // The running program's folder, with its trailing separator.
    virtual std::string ProgramDirectory() const = 0;
};
