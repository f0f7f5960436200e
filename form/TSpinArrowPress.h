#pragma once

#include "form/TFormClock.h"

#include <chrono>
#include <optional>

// The mouse on a stat field's arrow pair: a click steps once, on release
// over the arrow; holding steps again InitialRepeatDelay after the press and
// then every RepeatInterval while the pointer stays on the pressed arrow; the
// release adds its own step. The front end hit-tests the pointer, forwards
// press, move, release and timer events, applies the steps it is given
// (through TSpinFieldRules::SteppedText) and runs one timer as NextTimer says.
class TSpinArrowPress {
public:
    enum class TArrow { None, Up, Down };

    static constexpr std::chrono::milliseconds InitialRepeatDelay{400};
    static constexpr std::chrono::milliseconds RepeatInterval{100};

    explicit TSpinArrowPress(TFormClock clock = SteadyFormClock());

    // Left button down with the pointer on `arrow`. True when this starts a
    // press: the front end then moves the focus into the field, selects its
    // text and arms its timer. Pressing None, or during a press, does nothing.
    bool Press(TArrow arrow);
    // The pointer moved onto `arrow` (None: off both arrows).
    void Move(TArrow arrow);
    // Left button up with the pointer on `arrow`; ends the press. The step to
    // apply: +1 or -1 when released over the pressed arrow, else 0.
    int Release(TArrow arrow);
    // The front end's timer fired: the step to apply now (0 when not due yet
    // or the pointer is off the arrow).
    int Timer();
    // The press ends without a step (field disabled or hidden, capture lost).
    void Cancel();

    // How long from now until Timer() should run; empty when no press is on.
    std::optional<std::chrono::milliseconds> NextTimer() const;

    TArrow Pressed() const { return PressedArrow; }
    // Whether `arrow` is drawn pushed in: pressed and under the pointer.
    bool IsDown(TArrow arrow) const { return arrow != TArrow::None && arrow == PressedArrow && PointerOnArrow; }

private:
    int Step() const;

    TFormClock Clock;
    TArrow PressedArrow = TArrow::None;
    bool PointerOnArrow = false;
    std::chrono::steady_clock::time_point Due;
};
