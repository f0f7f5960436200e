/*
 * Runs TryStrToInt and StrToInt over one table of texts, so that both are held to the same rules.
 * Each row becomes a test of its own. Where a number is expected both functions must give it;
 * otherwise TryStrToInt must give an empty optional and StrToInt must throw TEditorError.
 */
#include "tests/support/CaseName.h"
#include "stats/IntegerConversion.h"
#include "error/TEditorError.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

struct ConversionCase {
    const char* Name;
    std::string text;
    std::optional<std::int32_t> expected;
};

// GoogleTest prints a failing parameter through this operator, so a report shows the row's
// description.
std::ostream& operator<<(std::ostream& out, const ConversionCase& c) { return out << c.Name; }

// Decimal is held to the signed range, while hex may fill all 32 bits and is read as two's
// complement: 2147483648 is refused, but $80000000 gives INT32_MIN and $FFFFFFFF gives -1. A minus
// then negates with wrapping, so -$FFFFFFFF gives 1. Descriptions must stay distinct once
// TCaseNamer has put in underscores, since GoogleTest rejects duplicate names.
const ConversionCase Cases[] = {
    {"zero", "0", 0},
    {"plain", "255", 255},
    {"leading zeros", "007", 7},
    {"many leading zeros", "000000000000000000042", 42},
    {"plus sign", "+7", 7},
    {"minus sign", "-5", -5},
    {"leading blanks", "   12", 12},
    {"blanks before sign", "  -12", -12},
    {"int max", "2147483647", 2147483647},
    {"int min", "-2147483648", INT32_MIN},
    {"past int max", "2147483648", std::nullopt},
    {"past int min", "-2147483649", std::nullopt},
    {"far past range", "4294967296", std::nullopt},
    {"dollar hex", "$1F", 31},
    {"lower x hex", "x1f", 31},
    {"upper X hex", "X1F", 31},
    {"0x hex", "0x1F", 31},
    {"0X hex", "0XaB", 171},
    {"hex with sign", "-$10", -16},
    {"hex with plus", "+$10", 16},
    {"hex leading zeros", "$00000000FF", 255},
    {"hex max pattern", "$FFFFFFFF", -1},
    {"hex high bit", "$80000000", INT32_MIN},
    {"hex negated high bit wraps", "-$80000000", INT32_MIN},
    {"hex negated all ones", "-$FFFFFFFF", 1},
    {"hex past 32 bits", "$100000000", std::nullopt},
    {"blanks before hex", " $3DB7", 0x3DB7},
    {"empty", "", std::nullopt},
    {"blanks alone", "   ", std::nullopt},
    {"lone plus", "+", std::nullopt},
    {"lone minus", "-", std::nullopt},
    {"lone dollar", "$", std::nullopt},
    {"lone 0x", "0x", std::nullopt},
    {"lone x", "x", std::nullopt},
    {"sign then prefix only", "-$", std::nullopt},
    {"two signs", "+-5", std::nullopt},
    {"blank after sign", "- 5", std::nullopt},
    {"trailing blank", "31 ", std::nullopt},
    {"leading tab", "\t5", std::nullopt},
    {"decimal point", "1.5", std::nullopt},
    {"decimal comma", "1,5", std::nullopt},
    {"letters after digits", "12a", std::nullopt},
    {"hex digit in decimal", "1F", std::nullopt},
    {"bad hex digit", "$1G", std::nullopt},
    {"double prefix", "$0x1", std::nullopt},
    {"prefix before sign", "$-1", std::nullopt},
};

class ConversionTest : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTest, ConvertsOrRefuses)
{
    const ConversionCase& c = GetParam();
    EXPECT_EQ(TryStrToInt(c.text), c.expected);
    if (c.expected) {
        EXPECT_EQ(StrToInt(c.text), *c.expected);
    } else {
        // Without the ADD_FAILURE, a text wrongly accepted would pass unnoticed.
        try {
            StrToInt(c.text);
            ADD_FAILURE() << "accepted";
        } catch (const TEditorError& error) {
            // The message quotes the text as given, blanks included.
            EXPECT_EQ(error.what(), "'" + c.text + "' is not a valid integer value");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Texts, ConversionTest, testing::ValuesIn(Cases), TCaseNamer());

} // namespace
