#include "form/TSpinArrowPress.h"

#include "form/TMainFormLayout.h"

#include <utility>

TSpinArrowPress::TSpinArrowPress(TFormClock clock) : Clock(std::move(clock)) {}

bool TSpinArrowPress::Press(TArrow arrow)
{
    if (arrow == TArrow::None || PressedArrow != TArrow::None)
        return false;
    PressedArrow = arrow;
    PointerOnArrow = true;
    Due = Clock() + InitialRepeatDelay;
    return true;
}

void TSpinArrowPress::Move(TArrow arrow)
{
    if (PressedArrow != TArrow::None)
        PointerOnArrow = arrow == PressedArrow;
}

int TSpinArrowPress::Release(TArrow arrow)
{
    if (PressedArrow == TArrow::None)
        return 0;
    const int step = arrow == PressedArrow ? Step() : 0;
    Cancel();
    return step;
}

int TSpinArrowPress::Timer()
{
    if (PressedArrow == TArrow::None)
        return 0;
    const auto now = Clock();
    if (now < Due)
        return 0;
    // The repeat keeps its beat while the pointer is off the arrow; a late
    // timer does not make up for lost steps in a burst.
    Due += RepeatInterval;
    if (Due <= now)
        Due = now + RepeatInterval;
    return PointerOnArrow ? Step() : 0;
}

void TSpinArrowPress::Cancel()
{
    PressedArrow = TArrow::None;
    PointerOnArrow = false;
}

std::optional<std::chrono::milliseconds> TSpinArrowPress::NextTimer() const
{
    if (PressedArrow == TArrow::None)
        return std::nullopt;
    const auto left = Due - Clock();
    if (left <= left.zero())
        return std::chrono::milliseconds::zero();
    // Rounded up: a timer that fires a little early would only be re-armed.
    return std::chrono::ceil<std::chrono::milliseconds>(left);
}

int TSpinArrowPress::Step() const
{
    return PressedArrow == TArrow::Up ? SpinField.Increment : -SpinField.Increment;
}
