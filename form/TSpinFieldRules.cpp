/*
 * Filters what is typed into a stat field and keeps its number within SpinField's limits, storing
 * nothing between calls. Typing is checked one code point or separator at a time, and a single
 * refusal rejects the whole text. Leaving and stepping both parse with TryStrToInt, but text that
 * is no number stays untouched on leaving and counts as 0 when stepped.
 */
#include "form/TSpinFieldRules.h"

#include "stats/IntegerConversion.h"
#include "form/TMainFormLayout.h"

#include <algorithm>
#include <cstdint>

namespace {

bool IsEnter(char32_t c) { return c == U'\r' || c == U'\n'; }

// C0 and C1 controls and DEL: editing keys (Backspace, Ctrl+A, Ctrl+V...)
// arrive as these and stay the edit box's business.
bool IsControl(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

bool IsAcceptedCharacter(char32_t c)
{
    return (c >= U'0' && c <= U'9') || c == U'+' || c == U'-' || (IsControl(c) && !IsEnter(c));
}

} // namespace

bool TSpinFieldRules::AcceptsTyping(std::u32string_view typed, std::u32string_view decimalSeparator)
{
    while (!typed.empty()) {
        // The separator is tried first because its characters may fail the single-character test.
        // Without the empty check, starts_with would match an empty separator at each turn, remove
        // nothing and loop forever.
        if (!decimalSeparator.empty() && typed.starts_with(decimalSeparator)) {
            typed.remove_prefix(decimalSeparator.size());
            continue;
        }
        if (!IsAcceptedCharacter(typed.front()))
            return false;
        typed.remove_prefix(1);
    }
    return true;
}

bool TSpinFieldRules::AcceptsCommit(std::u32string_view committed, std::u32string_view decimalSeparator)
{
    return std::none_of(committed.begin(), committed.end(), IsControl) && AcceptsTyping(committed, decimalSeparator);
}

std::optional<std::string> TSpinFieldRules::TextOnLeave(std::string_view text)
{
    const std::optional<std::int32_t> value = TryStrToInt(text);
    if (value && *value < SpinField.MinValue)
        return std::to_string(SpinField.MinValue);
    if (value && *value > SpinField.MaxValue)
        return std::to_string(SpinField.MaxValue);
    return std::nullopt;
}

std::string TSpinFieldRules::SteppedText(std::string_view text, int delta)
{
    // 64 bits so that stepping past the ends of the 32-bit range still clamps.
    const std::int64_t current = TryStrToInt(text).value_or(0);
    return std::to_string(std::clamp<std::int64_t>(current + delta, SpinField.MinValue, SpinField.MaxValue));
}
