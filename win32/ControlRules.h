/*
 * Rules for the controls that need no window: which typed characters a field takes, how its text
 * is brought into 0 to 255, when a held arrow steps again, how an error text ends and which item
 * typed letters pick. The free functions keep no state. TArrowRepeat and TTypeAhead carry state
 * from call to call and take the time from their caller, except that NextWait reads the clock
 * itself.
 */
#pragma once
// Stand-in for the shared control rules until they are merged in.

#include "IntegerConversion.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

inline bool IsAcceptedTypedCharacter(char32_t c, char32_t decimalSeparator)
{
    // Enter has to be refused first, since the next test lets the other control characters
    // through, Backspace among them.
    if (c == U'\r' || c == U'\n')
        return false;
    if (c < 0x20 || c == 0x7F)
        return true;
    return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || c == decimalSeparator;
}

// Gives the replacement text, or nullopt when the text is to stay: "-5" becomes "0" and "300"
// becomes "255", while "42" and text that is no integer are left as they are.
inline std::optional<std::string> TextAfterLeaving(const std::string& text)
{
    const auto value = TryStrToInt(text);
    if (value && *value < 0)
        return "0";
    if (value && *value > 255)
        return "255";
    return std::nullopt;
}

// Text that does not convert counts as 0. The sum is clamped, not the start value, so "300"
// stepped by -1 is 299 and gives "255".
inline std::string SteppedText(const std::string& text, int delta)
{
    const std::int64_t current = TryStrToInt(text).value_or(0);
    return std::to_string(std::clamp<std::int64_t>(current + delta, 0, 255));
}

// Times the steps of a held arrow: the first is due 400 ms after Press, later ones 100 ms after
// the tick before. The step for the press itself is not reported here.
class TArrowRepeat {
public:
    using Clock = std::chrono::steady_clock;
    void Press(Clock::time_point now) { Pressed = true; OnArrow = true; Next = now + std::chrono::milliseconds(400); }
    void Release() { Pressed = false; }
    bool PointerOnArrow() const { return Pressed && OnArrow; }
    void SetPointerOnArrow(bool on) { OnArrow = on; }
    int Tick(Clock::time_point now)
    {
        if (!Pressed || now < Next)
            return 0;
        // Counted from now and not from the missed time, so a late tick yields one step and no
        // burst. It moves on while the pointer is off the arrow too, so coming back does not
        // release saved-up steps.
        Next = now + std::chrono::milliseconds(100);
        return OnArrow ? 1 : 0;
    }
    std::optional<std::chrono::milliseconds> NextWait() const
    {
        if (!Pressed)
            return std::nullopt;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(Next - Clock::now());
        // The cast cuts fractions of a millisecond and an overdue step gives a negative rest, so
        // the wait is held to at least 1 ms.
        return std::max(left, std::chrono::milliseconds(1));
    }

private:
    bool Pressed = false;
    bool OnArrow = false;
    Clock::time_point Next {};
};

inline std::string ErrorBoxText(const std::string& message)
{
    // Compares byte values: letters, digits and UTF-8 bytes lie above the full stop and get one
    // added, while '!' and ')' lie below it and end the text as they are. The cast keeps UTF-8
    // bytes from counting as negative.
    if (!message.empty() && static_cast<unsigned char>(message.back()) > '.')
        return message + '.';
    return message;
}

#include <span>
#include <string_view>
#include <cwctype>

// Finds the first item that begins with the letters typed so far, ignoring case. With "Reihou"
// before "Rengou", R and e give "Reihou", and n within half a second gives "Rengou".
class TTypeAhead {
public:
    using Clock = std::chrono::steady_clock;
    struct TResult { bool Handled; int Index; };
    TResult Letter(char32_t letter, Clock::time_point now, std::span<const std::string_view> items)
    {
        if (!Last || now - *Last >= std::chrono::milliseconds(500))
            Prefix.clear();
        // Set for a refused letter too, so that one also prolongs the time for the next. Prefix
        // changes on a match alone: after R, a refused x leaves "R" to build on.
        Last = now;
        const std::u32string candidate = Prefix + letter;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const auto& item = items[i];
            if (item.size() < candidate.size())
                continue;
            bool match = true;
            for (std::size_t k = 0; k < candidate.size(); ++k)
                match = match && std::towlower(static_cast<wint_t>(static_cast<unsigned char>(item[k]))) == std::towlower(static_cast<wint_t>(candidate[k]));
            if (match) {
                Prefix = candidate;
                return {true, static_cast<int>(i)};
            }
        }
        return {false, -1};
    }
private:
    std::u32string Prefix;
    std::optional<Clock::time_point> Last;
};
