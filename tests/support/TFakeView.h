#pragma once

#include "tests/support/FileBytes.h"
#include "stats/TEditorView.h"
#include "stats/TeamTable.h"

#include <array>
#include <optional>
#include <string>

using TFieldTexts = std::array<std::string, StatFieldCount>;

// The window as the editor actions see it, with every call recorded: a
// stand-in for the real window in tests of the actions.
class TFakeView : public TEditorView {
public:
    std::string FieldText(int number) const override;
    void SetFieldText(int number, const std::string& text) override;
    void SetFieldEnabled(int number, bool enabled) override;
    int TeamIndex() const override;
    std::string TeamText() const override;
    void SetTeamSelectEnabled(bool enabled) override;
    void SetSaveCurrentEnabled(bool enabled) override;
    void LoadTeamPicture(const std::string& path) override;
    // Confirms with DialogAnswer, or cancels when it is empty.
    bool RunOpenRomDialog(std::string& path) override;
    void SetOpenRomDialogPath(const std::string& path) override;
    std::string ProgramDirectory() const override;

    TFieldTexts Fields {};
    std::array<bool, StatFieldCount> FieldEnabled {};
    int Team = 0;
    bool TeamSelectEnabled = false;
    bool SaveCurrentEnabled = false;
    std::string PicturePath;
    int PictureLoads = 0;
    std::optional<std::string> DialogAnswer;
    // Where the dialog's name box starts next, as the actions set it.
    std::string DialogStart;
};

// Where TFakeView says the program lies.
inline constexpr const char* FakeProgramDirectory = "/opt/tarnwick/";

// The field texts a load of `image` shows for `team`.
TFieldTexts ExpectedFields(const TBytes& image, int team);
