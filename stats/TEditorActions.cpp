#include "stats/TEditorActions.h"

#include "stats/IntegerConversion.h"
#include "stats/ProgramLocation.h"
#include "stats/TEditorView.h"
#include "stats/TTeamRecordFile.h"
#include "stats/TeamTable.h"

#include <climits>
#include <cwchar>
#include <cwctype>

void TEditorActions::LoadRomButtonClick()
{
    std::string chosen;
    if (!View.RunOpenRomDialog(chosen))
        return;
    RomFileNameValue = chosen;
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
    for (int number = 1; number <= StatFieldCount; ++number) {
        const auto value = static_cast<std::uint32_t>(StrToInt(View.FieldText(number)));
        record[static_cast<std::size_t>(number - 1)] = static_cast<std::uint8_t>(value & 0xFFu);
    }
    file.Write(record);
}

// Windows: LocaleLowerCaseWin32.cpp.
#ifndef _WIN32
std::string LocaleLowerCase(const std::string& text)
{
    std::string result;
    std::mbstate_t in {};
    const char* next = text.data();
    const char* end = text.data() + text.size();
    while (next < end) {
        wchar_t wide;
        const std::size_t length = std::mbrtowc(&wide, next, static_cast<std::size_t>(end - next), &in);
        if (length == 0 || length > static_cast<std::size_t>(end - next)) {
            // Not valid in this locale: keep the byte as it is.
            result += *next++;
            in = {};
            continue;
        }
        char buffer[MB_LEN_MAX];
        std::mbstate_t out {};
        const std::size_t written = std::wcrtomb(buffer, static_cast<wchar_t>(std::towlower(static_cast<wint_t>(wide))), &out);
        if (written == static_cast<std::size_t>(-1))
            result.append(next, length);
        else
            result.append(buffer, written);
        next += length;
    }
    return result;
}
#endif
