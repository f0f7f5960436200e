/*
 * Keeps the window's state in plain members that a test sets beforehand or reads afterwards, and
 * works out the field texts a load should show. Field access goes through Slot, which turns
 * 1-based field numbers into array indexes.
 */
#include "tests/support/TFakeView.h"

#include <stdexcept>

namespace {

std::size_t Slot(int number)
{
    // Checked before the cast, which would turn field 0 into a huge index.
    if (number < 1 || number > StatFieldCount)
        throw std::out_of_range("no field " + std::to_string(number));
    return static_cast<std::size_t>(number - 1);
}

} // namespace

std::string TFakeView::FieldText(int number) const { return Fields.at(Slot(number)); }

void TFakeView::SetFieldText(int number, const std::string& text) { Fields.at(Slot(number)) = text; }

void TFakeView::SetFieldEnabled(int number, bool enabled) { FieldEnabled.at(Slot(number)) = enabled; }

int TFakeView::TeamIndex() const { return Team; }

std::string TFakeView::TeamText() const { return std::string(TeamNames.at(static_cast<std::size_t>(Team))); }

void TFakeView::SetTeamSelectEnabled(bool enabled) { TeamSelectEnabled = enabled; }

void TFakeView::SetSaveCurrentEnabled(bool enabled) { SaveCurrentEnabled = enabled; }

void TFakeView::LoadTeamPicture(const std::string& path)
{
    PicturePath = path;
    ++PictureLoads;
}

bool TFakeView::RunOpenRomDialog(std::string& path)
{
    // A cancel leaves `path` untouched; an answer holding an empty string still confirms.
    if (!DialogAnswer)
        return false;
    path = *DialogAnswer;
    return true;
}

void TFakeView::SetOpenRomDialogPath(const std::string& path) { DialogStart = path; }

std::string TFakeView::ProgramDirectory() const { return FakeProgramDirectory; }

TFieldTexts ExpectedFields(const TBytes& image, int team)
{
    TFieldTexts texts;
    const auto offset = static_cast<std::size_t>(TeamOffset(team));
    // Bytes become unsigned decimal text, 0xFF giving "255"; at() throws if the image ends inside
    // the record.
    for (std::size_t k = 0; k < RecordSize; ++k)
        texts[k] = std::to_string(image.at(offset + k));
    return texts;
}
