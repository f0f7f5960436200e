/*
 * Applies the spin field rules to one text box and its arrow pair in the page. The text is kept in
 * the page alone and read afresh by each method that needs it; SetText writes it and ends in
 * Changed, which brings the screen reader's attributes into line. A held arrow runs on one-shot
 * timers: ArrowPress arms the first, RepeatTimer steps and arms the next, and ArrowRelease or
 * ArrowCancel ends the chain. TimerId is non-zero just while a timer is pending.
 */
#include "web/TSpinEdit.h"

#include "form/TMainFormLayout.h"
#include "form/TSpinFieldRules.h"
#include "stats/IntegerConversion.h"
#include "web/Dom.h"

#include <emscripten/eventloop.h>


namespace {

// How often a held arrow's repeat looks again whether the window is free.
constexpr double BusyRetry = 10;

// Typed text arrives as UTF-8; the rules take code points.
std::u32string CodePoints(const std::string& text)
{
    std::u32string result;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const int length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        // The lead byte keeps its low bits and each following byte adds six: for D9 AB, 0xD9 &
        // 0x1F is 0x19, and 0x19 << 6 | 0x2B gives U+066B.
        char32_t point = length == 1 ? lead : lead & (0x3F >> (length - 1));
        for (int k = 1; k < length && i + static_cast<std::size_t>(k) < text.size(); ++k)
            point = point << 6 | (static_cast<unsigned char>(text[i + static_cast<std::size_t>(k)]) & 0x3F);
        result += point;
        i += static_cast<std::size_t>(length);
    }
    return result;
}

} // namespace

TSpinEdit::TSpinEdit(int number, const std::string& decimalSeparator)
    : BoxId(StatFieldName(number)), TextId(BoxId + "-text"), DecimalSeparator(CodePoints(decimalSeparator))
{
}

TSpinEdit::~TSpinEdit()
{
    // The pending timer holds a bare pointer to this field and must not fire after it is gone.
    StopTimer();
}

std::string TSpinEdit::Text() const
{
    return Dom::Value(TextId);
}

void TSpinEdit::SetText(const std::string& text)
{
    Dom::SetValue(TextId, text);
    Changed();
}

void TSpinEdit::SetEnabled(bool enabled)
{
    // A held arrow is dropped first, or its repeat would go on stepping a disabled field.
    if (!enabled)
        ArrowCancel();
    Dom::SetDisabled(TextId, !enabled);
}

void TSpinEdit::Step(int delta)
{
    SetText(TSpinFieldRules::SteppedText(Text(), delta));
    Dom::SelectAll(TextId);
}

bool TSpinEdit::AcceptsTyping(const std::string& typed) const
{
    return TSpinFieldRules::AcceptsTyping(CodePoints(typed), DecimalSeparator);
}

bool TSpinEdit::AcceptsCommit(const std::string& committed) const
{
    return TSpinFieldRules::AcceptsCommit(CodePoints(committed), DecimalSeparator);
}

void TSpinEdit::Changed()
{
    // A screen reader hears the value when the text is one, else the text.
    const std::string text = Text();
    // Just one of the two attributes stands at a time, so a stale number never accompanies text
    // that is none or is out of range.
    const auto value = TryStrToInt(text);
    if (value && *value >= SpinField.MinValue && *value <= SpinField.MaxValue) {
        Dom::SetAttribute(TextId, "aria-valuenow", std::to_string(*value));
        Dom::RemoveAttribute(TextId, "aria-valuetext");
    } else {
        Dom::RemoveAttribute(TextId, "aria-valuenow");
        Dom::SetAttribute(TextId, "aria-valuetext", text);
    }
}

void TSpinEdit::Entered(TFieldEntry entry)
{
    if (SelectsAllOnEntry(entry))
        Dom::SelectAll(TextId);
}

void TSpinEdit::Left(TFieldExit exit)
{
    if (!LeavesField(exit))
        return;
    if (const auto replaced = TSpinFieldRules::TextOnLeave(Text()))
        SetText(*replaced);
}

bool TSpinEdit::ArrowPress(TArrow arrow)
{
    // The disabled check comes first, so Press never hears of a press on a disabled field.
    if (Dom::Disabled(TextId) || !Press.Press(arrow))
        return false;
    // Entered by its arrow, the field selects its whole text.
    Dom::Focus(TextId);
    Dom::SelectAll(TextId);
    ShowArrows();
    ArmTimer();
    return true;
}

void TSpinEdit::ArrowMove(TArrow arrow)
{
    Press.Move(arrow);
    ShowArrows();
}

void TSpinEdit::ArrowRelease(TArrow arrow)
{
    // The timer is stopped before the step is applied, so no repeat can follow the release.
    const int step = Press.Release(arrow);
    StopTimer();
    ShowArrows();
    if (step != 0)
        Step(step);
}

void TSpinEdit::ArrowCancel()
{
    Press.Cancel();
    StopTimer();
    ShowArrows();
}

void TSpinEdit::RepeatTimer(void* field)
{
    auto* self = static_cast<TSpinEdit*>(field);
    // This timer has fired and its id is spent; StopTimer must not clear it again.
    self->TimerId = 0;
    // Like the desktop's timer message, the repeat waits behind an action
    // and the input kept during it.
    if (Dom::InputWaiting()) {
        // Press is not asked here, so waiting uses up no repeat.
        self->TimerId = emscripten_set_timeout(RepeatTimer, BusyRetry, self);
        return;
    }
    if (const int step = self->Press.Timer(); step != 0)
        self->Step(step);
    self->ArmTimer();
}

void TSpinEdit::ArmTimer()
{
    // Stopping first keeps at most one timer pending; when Press names no wait, none is armed.
    StopTimer();
    if (const auto wait = Press.NextTimer())
        TimerId = emscripten_set_timeout(RepeatTimer, static_cast<double>(wait->count()), this);
}

void TSpinEdit::StopTimer()
{
    if (TimerId != 0)
        emscripten_clear_timeout(TimerId);
    TimerId = 0;
}

void TSpinEdit::ShowArrows()
{
    Dom::SetClass(BoxId, "up-pressed", Press.IsDown(TArrow::Up));
    Dom::SetClass(BoxId, "down-pressed", Press.IsDown(TArrow::Down));
}
