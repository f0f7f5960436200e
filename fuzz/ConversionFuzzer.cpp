// Checks TryStrToInt and StrToInt against a second reading of the same
// grammar, written as a character-class state machine whose range checks
// compare digit strings instead of accumulating a value.

#include "stats/IntegerConversion.h"
#include "error/TEditorError.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace {

enum class TState {
    Blanks,    // only spaces so far
    Signed,    // just after "+" or "-"
    Zero,      // a lone "0": a decimal zero or the start of "0x"
    HexPrefix, // after "$", "x", "X", "0x" or "0X", before any digit
    Hex,
    Decimal,
    Refused,
};

constexpr std::string_view DecimalDigits = "0123456789";
constexpr std::string_view LowerHexDigits = "0123456789abcdef";
constexpr std::string_view UpperHexDigits = "0123456789ABCDEF";

bool IsDecimalDigit(char c)
{
    return DecimalDigits.find(c) != std::string_view::npos;
}

bool IsHexDigit(char c)
{
    return LowerHexDigits.find(c) != std::string_view::npos || UpperHexDigits.find(c) != std::string_view::npos;
}

std::int64_t HexDigitValue(char c)
{
    const std::size_t lower = LowerHexDigits.find(c);
    return static_cast<std::int64_t>(lower != std::string_view::npos ? lower : UpperHexDigits.find(c));
}

std::string_view WithoutLeadingZeros(std::string_view digits)
{
    const std::size_t first = digits.find_first_not_of('0');
    return first == std::string_view::npos ? std::string_view {} : digits.substr(first);
}

struct TScan {
    TState State = TState::Blanks;
    bool Negative = false;
    std::size_t DigitsStart = 0;
};

TScan Scan(std::string_view text)
{
    TScan scan;
    for (std::size_t i = 0; i < text.size() && scan.State != TState::Refused; ++i) {
        const char c = text[i];
        const bool hexPrefix = c == '$' || c == 'x' || c == 'X';
        switch (scan.State) {
        case TState::Blanks:
        case TState::Signed:
            if (c == ' ' && scan.State == TState::Blanks) {
                break;
            } else if ((c == '+' || c == '-') && scan.State == TState::Blanks) {
                scan.Negative = c == '-';
                scan.State = TState::Signed;
            } else if (c == '0') {
                scan.DigitsStart = i;
                scan.State = TState::Zero;
            } else if (IsDecimalDigit(c)) {
                scan.DigitsStart = i;
                scan.State = TState::Decimal;
            } else if (hexPrefix) {
                scan.DigitsStart = i + 1;
                scan.State = TState::HexPrefix;
            } else {
                scan.State = TState::Refused;
            }
            break;
        case TState::Zero:
            if (c == 'x' || c == 'X') {
                scan.DigitsStart = i + 1;
                scan.State = TState::HexPrefix;
            } else {
                scan.State = IsDecimalDigit(c) ? TState::Decimal : TState::Refused;
            }
            break;
        case TState::HexPrefix:
        case TState::Hex:
            scan.State = IsHexDigit(c) ? TState::Hex : TState::Refused;
            break;
        case TState::Decimal:
            scan.State = IsDecimalDigit(c) ? TState::Decimal : TState::Refused;
            break;
        case TState::Refused:
            break;
        }
    }
    return scan;
}

std::optional<std::int32_t> ModelStrToInt(std::string_view text)
{
    const TScan scan = Scan(text);
    const std::string_view digits = WithoutLeadingZeros(text.substr(scan.DigitsStart));

    if (scan.State == TState::Zero || scan.State == TState::Decimal) {
        // Ten significant digits or fewer fit in 64 bits; at exactly ten the
        // limit is a plain string comparison.
        const std::string_view limit = scan.Negative ? "2147483648" : "2147483647";
        if (digits.size() > limit.size() || (digits.size() == limit.size() && digits > limit))
            return std::nullopt;
        std::int64_t magnitude = 0;
        for (char c : digits)
            magnitude = magnitude * 10 + (c - '0');
        return static_cast<std::int32_t>(scan.Negative ? -magnitude : magnitude);
    }

    if (scan.State == TState::Hex) {
        if (digits.size() > 8)
            return std::nullopt;
        std::int64_t pattern = 0;
        for (char c : digits)
            pattern = pattern * 16 + HexDigitValue(c);
        const std::int64_t asSigned = pattern >= 0x80000000LL ? pattern - 0x100000000LL : pattern;
        std::int64_t value = scan.Negative ? -asSigned : asSigned;
        // Only the negated lowest value leaves the range, and wraps onto itself.
        if (value == 0x80000000LL)
            value = -0x80000000LL;
        return static_cast<std::int32_t>(value);
    }

    return std::nullopt;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::optional<std::int32_t> expected = ModelStrToInt(text);
    const std::optional<std::int32_t> actual = TryStrToInt(text);
    if (expected != actual)
        __builtin_trap();

    try {
        const std::int32_t value = StrToInt(text);
        if (!expected || value != *expected)
            __builtin_trap();
    } catch (const TEditorError& error) {
        // what() ends at the first NUL of the text, so compare as C strings.
        const std::string message = "'" + std::string(text) + "' is not a valid integer value";
        if (expected || std::string_view(error.what()) != std::string_view(message.c_str()))
            __builtin_trap();
    } catch (...) {
        __builtin_trap();
    }
    return 0;
}
