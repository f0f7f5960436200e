/*
 * Checks that an error message gets a closing period when it ends in a letter, digit, slash or
 * colon, and is otherwise left as it is. Each case pairs a message with the exact text to show,
 * and one parameterized test compares the two.
 */
#include "form/ErrorBoxText.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using namespace std::string_literals;

namespace {

// Both texts are std::string because a message may hold a NUL, which would end a plain C string.
struct TTextCase {
    const char* Name;
    std::string Message;
    std::string Shown;
};

void PrintTo(const TTextCase& c, std::ostream* out) { *out << c.Name; }

// The s suffix keeps the literal's full length; without it the text would stop at the NUL and the
// case would test '12 alone.
const TTextCase TextCases[] = {
    {"letter gets a period", "File not found", "File not found."},
    {"digit gets a period", "I/O error 5", "I/O error 5."},
    {"slash gets a period", "a/", "a/."},
    {"colon gets a period", "a:", "a:."},
    {"period stays", "x.", "x."},
    {"closing parenthesis stays", "(x)", "(x)"},
    {"single quote stays", "'a'", "'a'"},
    {"double quote stays", "Cannot open file \"a\"", "Cannot open file \"a\""},
    {"trailing blank stays", "trailing blank ", "trailing blank "},
    {"comma stays", "a,", "a,"},
    {"hyphen stays", "a-", "a-"},
    {"non-ASCII last letter gets a period", "Gr\u00f6\u00df", "Gr\u00f6\u00df."},
    {"empty stays empty", "", ""},
    {"NUL inside is kept", "'12\0ab' is not a valid integer value"s, "'12\0ab' is not a valid integer value."s},
    {"NUL last stays", "'12\0'"s + '\0', "'12\0'"s + '\0'},
    {"lone period stays", ".", "."},
};

class ErrorBoxTextTest : public testing::TestWithParam<TTextCase> {};

TEST_P(ErrorBoxTextTest, EndsWithAPeriodAfterLettersAndDigits)
{
    const TTextCase& c = GetParam();
    EXPECT_EQ(ErrorBoxText(c.Message), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(Messages, ErrorBoxTextTest, testing::ValuesIn(TextCases), TCaseNamer());

} // namespace
