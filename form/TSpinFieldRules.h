#pragma once

#include <optional>
#include <string>
#include <string_view>

// What a stat field does to its text, whatever draws it. Texts are UTF-8;
// typed text is given as code points, as keyboards deliver it. A whole
// number is a text the editor's whole-number conversion accepts.
class TSpinFieldRules {
public:
    // Whether typed text may go into the field: only digits, "+", "-", the
    // locale's decimal separator (as the system gives it, possibly several
    // characters long) and control characters other than Enter (carriage
    // return or line feed). Anything else is refused with a beep. Empty text
    // passes. Pasted text is not filtered.
    static bool AcceptsTyping(std::u32string_view typed, std::u32string_view decimalSeparator);

    // The text that replaces `text` when the field loses the focus: a whole
    // number outside the field's range becomes the nearer bound. Empty when
    // the text stays as typed (so "", "-", "007" and "4294967296" stay).
    static std::optional<std::string> TextOnLeave(std::string_view text);

    // The text after one arrow or Up/Down key step of `delta` (+1 or -1 times
    // the increment): a text that is not a whole number counts as 0, and the
    // result is clamped to the range and written in plain decimal.
    static std::string SteppedText(std::string_view text, int delta);
};
