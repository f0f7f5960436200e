/*
 * Joins the page's controls to the editor actions. Clicks, picks and drops pass through RunHandler
 * to Actions, which reads and changes the controls through the TEditorView overrides further down.
 * An action can be suspended while it waits for the browser, so page events may arrive before it
 * ends; Busy marks that time, and new actions are turned away until it is over.
 */
#include "web/TMainForm.h"

#include "form/TMainFormLayout.h"
#include "platform/LocaleLowerCase.h"
#include "platform/ProgramLocation.h"
#include "form/FailurePath.h"
#include "web/BuiltinStrip.h"
#include "web/Dom.h"
#include "web/TErrorBox.h"

#include <stdexcept>

namespace {

const TControlLayout& Control(std::string_view name)
{
    const TControlLayout* control = FindControl(name);
    if (!control)
        throw std::logic_error("no control " + std::string(name));
    return *control;
}

} // namespace

// Where LoadCurrentTeam looks for the strip of the team list's item `team`.
std::string TMainForm::PortraitUrl(std::string_view team) const
{
    // Nothing is put between the folder and "img", so ProgramDirectory must end with its
    // separator. Only the team's name is lowered.
    return ProgramDirectory() + "img" + PathSeparator + LocaleLowerCase(std::string(team)) + ".bmp";
}

// Actions is declared first and gets a form whose other members are not built yet, so its
// constructor may keep the reference but must not call through it.
TMainForm::TMainForm()
    : Actions(*this), TeamSelect(Control("TeamSelect").Items),
      TeamAvatarsImage("TeamAvatarsImage", Control("TeamAvatarsImage").Bounds.Width,
          Control("TeamAvatarsImage").Bounds.Height)
{
    const std::string separator = Dom::DecimalSeparator();
    for (int number = 1; number <= StatFieldCount; ++number)
        Fields.push_back(std::make_unique<TSpinEdit>(number, separator));
    TeamAvatarsImage.SetBitmapData(BuiltinStrip());
    // Prefetched copies are kept under the exact URL text, so one is found offline only if the
    // same string later reaches LoadTeamPicture.
    for (const std::string_view team : Control("TeamSelect").Items)
        TeamAvatarsImage.Prefetch(PortraitUrl(team));
    for (const TControlLayout* control : MainFormTabSequence) {
        if (control->Enabled) {
            Dom::Focus(std::string(control->Name));
            break;
        }
    }
}

void TMainForm::RunHandler(const std::function<void()>& handler)
{
    // The page keeps input while an action runs; none reaches here meanwhile.
    if (Busy)
        return;
    Busy = true;
    Dom::SetBusy(true);
    RunEventHandler(handler, [](const TErrorBoxContent& content) { ShowErrorBox(content); });
    // Cleared before the page is told: if the page hands over kept input from within
    // SetBusy(false), a Busy still set would make this method drop it.
    Busy = false;
    Dom::SetBusy(false);
}

void TMainForm::LoadRomButtonClick()
{
    RunHandler([this] { Actions.LoadRomButtonClick(); });
}

void TMainForm::TeamSelectSelect()
{
    RunHandler([this] { Actions.TeamSelectSelect(); });
}

void TMainForm::TeamSelectItemPicked(int index)
{
    // A pick with the mouse loads the team, the one already shown too, as
    // the desktops' lists do.
    if (Busy || index < 0 || index >= static_cast<int>(Control("TeamSelect").Items.size()))
        return;
    // The action is given no index and can learn the pick only from the list, so the selection
    // moves first. This happens outside RunHandler, hence the Busy check above: without it, a pick
    // during an action would change the selection and load nothing.
    TeamSelect.Show(index);
    TeamSelectSelect();
}

void TMainForm::SaveCurrentButtonClick()
{
    RunHandler([this] { Actions.SaveCurrentButtonClick(); });
}

bool TMainForm::TakesDrop(std::span<const TDroppedItem> items) const
{
    return !Busy && DroppedRomPath(items).has_value();
}

void TMainForm::RomFileDropped(const std::string& path)
{
    RunHandler([this, &path] { Actions.RomFileDropped(path); });
}

bool TMainForm::TabAround(bool backwards)
{
    std::vector<std::string> enabled;
    for (const TControlLayout* control : MainFormTabSequence) {
        const std::string name(control->Name);
        const std::string focusable = control->Kind == TControlKind::SpinField ? name + "-text" : name;
        // Asks the page and not the layout table, whose Enabled is fixed while the actions switch
        // controls on and off.
        if (!Dom::Disabled(focusable))
            enabled.push_back(focusable);
    }
    if (enabled.empty())
        return false;
    std::string focused = Dom::FocusedControl();
    // A field's focus is reported under the field's own name, but the list holds its text box:
    // "StatsEdit3" has to become "StatsEdit3-text" to match.
    if (focused.starts_with(MainFormLayoutDetail::FieldPrefix))
        focused += "-text";
    const std::string& end = backwards ? enabled.front() : enabled.back();
    if (focused != end)
        return false;
    // With a single enabled control both ends are the same, so it is focused again and the key
    // still counts as taken.
    Dom::Focus(backwards ? enabled.back() : enabled.front());
    return true;
}

TSpinEdit& TMainForm::FieldByNumber(int number) const
{
    // Fields was filled in number order from 1, so field 20 is at position 19.
    if (number < 1 || number > StatFieldCount)
        throw std::out_of_range("no stat field " + std::to_string(number));
    return *Fields[static_cast<std::size_t>(number - 1)];
}

std::string TMainForm::FieldText(int number) const
{
    return FieldByNumber(number).Text();
}

void TMainForm::SetFieldText(int number, const std::string& text)
{
    FieldByNumber(number).SetText(text);
}

void TMainForm::SetFieldEnabled(int number, bool enabled)
{
    FieldByNumber(number).SetEnabled(enabled);
}

int TMainForm::TeamIndex() const
{
    return TeamSelect.Index();
}

std::string TMainForm::TeamText() const
{
    return TeamSelect.Text();
}

void TMainForm::SetTeamSelectEnabled(bool enabled)
{
    TeamSelect.SetEnabled(enabled);
}

void TMainForm::SetSaveCurrentEnabled(bool enabled)
{
    Dom::SetDisabled("SaveCurrentButton", !enabled);
}

void TMainForm::LoadTeamPicture(const std::string& path)
{
    TeamAvatarsImage.LoadFromUrl(path);
}

bool TMainForm::RunOpenRomDialog(std::string& path)
{
    return OpenRom.Run(path);
}

std::string TMainForm::ProgramDirectory() const
{
    return Dom::PageFolder();
}
