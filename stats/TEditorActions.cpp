#include "stats/TEditorActions.h"

#include "platform/LocaleLowerCase.h"
#include "platform/ProgramLocation.h"
#include "error/TEditorError.h"
#include "stats/IntegerConversion.h"
#include "stats/TEditorView.h"
#include "stats/TTeamRecordFile.h"
#include "stats/TeamTable.h"

void TEditorActions::LoadRomButtonClick()
{
    std::string chosen;
    if (!View.RunOpenRomDialog(chosen))
        return;
    UseChosenRom(chosen);
}

void TEditorActions::RomFileDropped(const std::string& path)
{
    View.SetOpenRomDialogPath(path);
    UseChosenRom(path);
}

void TEditorActions::UseChosenRom(const std::string& path)
{
    RomFileNameValue = path;
    View.SetTeamSelectEnabled(true);
    View.SetSaveCurrentEnabled(true);
    for (int number = 1; number <= StatFieldCount; ++number)
        View.SetFieldEnabled(number, true);
    LoadCurrentTeam();
}

void TEditorActions::TeamSelectSelect()
{
    LoadCurrentTeam();
}

void TEditorActions::LoadCurrentTeam()
{
    TTeamRecordFile file(RomFileNameValue, View.TeamIndex(), TFileAccess::Read);
    const TTeamStatRecord record = file.Read();
    for (int number = 1; number <= StatFieldCount; ++number)
        View.SetFieldText(number, std::to_string(record[static_cast<std::size_t>(number - 1)]));

    View.LoadTeamPicture(View.ProgramDirectory() + "img" + PathSeparator + LocaleLowerCase(View.TeamText()) + ".bmp");
}

void TEditorActions::SaveCurrentButtonClick()
{
    // The file is opened and positioned before any field is looked at, so a
    // failure of either wins over a field that does not convert.
    TTeamRecordFile file(RomFileNameValue, View.TeamIndex(), TFileAccess::Write);
    TTeamStatRecord record {};
    try {
        for (int number = 1; number <= StatFieldCount; ++number) {
            const auto value = static_cast<std::uint32_t>(StrToInt(View.FieldText(number)));
            record[static_cast<std::size_t>(number - 1)] = static_cast<std::uint8_t>(value & 0xFFu);
        }
    } catch (const TEditorError&) {
        // No write comes to find an image that cannot be positioned: the
        // system is asked now, and such a failure comes first.
        file.ConfirmPosition();
        throw;
    }
    file.Write(record);
}
