/*
 * Runs the text rules of a number field as plain function calls, with no window: what may be
 * typed, what may be committed, what replaces the text when the field is left, and what one step
 * writes. Each rule has a table whose rows become separate tests through TEST_P, and TCaseNamer
 * supplies their names. The expected results keep the number within 0 to 255. No state passes from
 * one row to another, so rows can be added or moved freely.
 */
#include "form/TSpinFieldRules.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

// Serves both the typing and the commit table. The views point at string literals, which live as
// long as the program, so copying a row is cheap and leaves nothing dangling.
struct TTypingCase {
    const char* Name;
    std::u32string_view Typed;
    std::u32string_view Separator;
    bool Accepted;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type. A failure then prints the row's name instead of its raw bytes.
void PrintTo(const TTypingCase& c, std::ostream* out) { *out << c.Name; }

// Control characters pass here, except carriage return and line feed, because keys such as
// backspace and Ctrl+V reach the field as characters too. A separator counts only as a whole: with
// "'." the text "1'.2" passes, while a single "'" does not.
const TTypingCase TypingCases[] = {
    {"digits", U"0123456789", U".", true},
    {"plus and minus", U"+-", U".", true},
    {"point where the locale uses a point", U".", U".", true},
    {"comma where the locale uses a comma", U",", U",", true},
    {"point where the locale uses a comma", U".", U",", false},
    {"comma where the locale uses a point", U",", U".", false},
    {"separator of two characters", U"1'.2", U"'.", true},
    {"half of a two-character separator", U"'", U"'.", false},
    {"Arabic decimal separator", U"\u066B", U"\u066B", true},
    {"letter", U"a", U".", false},
    {"digit then letter", U"1a", U".", false},
    {"blank", U" ", U".", false},
    {"dollar", U"$", U".", false},
    {"hex prefix", U"x", U".", false},
    {"Arabic-Indic digit", U"\u0661", U".", false},
    {"format character", U"\u200E", U".", false},
    {"carriage return", U"\r", U".", false},
    {"line feed", U"\n", U".", false},
    {"backspace", U"\b", U".", true},
    {"Ctrl+V", U"\x16", U".", true},
    {"Ctrl+A", U"\x01", U".", true},
    {"tab", U"\t", U".", true},
    {"escape", U"\x1B", U".", true},
    {"delete", U"\x7F", U".", true},
    {"nothing typed", U"", U".", true},
};

class SpinFieldTypingTest : public testing::TestWithParam<TTypingCase> {};

TEST_P(SpinFieldTypingTest, AcceptsOnlyNumberCharacters)
{
    const TTypingCase& c = GetParam();
    EXPECT_EQ(TSpinFieldRules::AcceptsTyping(c.Typed, c.Separator), c.Accepted);
}

INSTANTIATE_TEST_SUITE_P(Typed, SpinFieldTypingTest, testing::ValuesIn(TypingCases),
                         TCaseNamer());

// The same number characters as for typing, but no control characters: tab and backspace pass in
// the table above and fail here.
const TTypingCase CommitCases[] = {
    {"digits", U"12", U".", true},
    {"signs and separator", U"-1,5", U",", true},
    {"letter", U"1a", U".", false},
    {"tab", U"\t", U".", false},
    {"backspace", U"1\b", U".", false},
    {"C1 control", U"\u0085", U".", false},
    {"nothing committed", U"", U".", true},
};

// A fixture of its own, although the row type is the same, since rows are bound to a fixture and
// would otherwise run through the typing test as well.
class SpinFieldCommitTest : public testing::TestWithParam<TTypingCase> {};

TEST_P(SpinFieldCommitTest, AcceptsOnlyNumberCharactersAndNoControls)
{
    const TTypingCase& c = GetParam();
    EXPECT_EQ(TSpinFieldRules::AcceptsCommit(c.Typed, c.Separator), c.Accepted);
}

INSTANTIATE_TEST_SUITE_P(Committed, SpinFieldCommitTest, testing::ValuesIn(CommitCases), TCaseNamer());

struct TLeaveCase {
    const char* Name;
    const char* Text;
    // No value means that the text stays exactly as it was typed.
    std::optional<const char*> Replacement;
};

void PrintTo(const TLeaveCase& c, std::ostream* out) { *out << c.Name; }

// Text is replaced only if it reads as a 32-bit whole number outside the range. So 2147483647
// becomes 255, but 4294967296 does not fit and is kept like letters are. $FFFFFFFF reads as -1 and
// becomes 0. Numbers within the range keep their spelling, as "007" does.
const TLeaveCase LeaveCases[] = {
    {"above maximum", "300", "255"},
    {"just above maximum", "256", "255"},
    {"maximum kept", "255", std::nullopt},
    {"32-bit maximum", "2147483647", "255"},
    {"negative", "-5", "0"},
    {"32-bit minimum", "-2147483648", "0"},
    {"minus zero kept", "-0", std::nullopt},
    {"empty kept", "", std::nullopt},
    {"lone minus kept", "-", std::nullopt},
    {"beyond 32 bits kept", "4294967296", std::nullopt},
    {"leading zeros kept", "007", std::nullopt},
    {"plus sign kept", "+7", std::nullopt},
    {"hex with blank kept", " $1F", std::nullopt},
    {"hex above maximum", "$1FF", "255"},
    {"negative hex", "-$1", "0"},
    {"hex all ones is minus one", "$FFFFFFFF", "0"},
    {"trailing blank kept", "31 ", std::nullopt},
    {"letters kept", "abc", std::nullopt},
    {"decimal separator kept", "12.5", std::nullopt},
};

class SpinFieldLeaveTest : public testing::TestWithParam<TLeaveCase> {};

TEST_P(SpinFieldLeaveTest, ClampsOnlyWholeNumbersOutOfRange)
{
    const TLeaveCase& c = GetParam();
    const std::optional<std::string> replacement = TSpinFieldRules::TextOnLeave(c.Text);
    if (c.Replacement)
        EXPECT_EQ(replacement, std::optional<std::string>(*c.Replacement));
    else
        EXPECT_EQ(replacement, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Left, SpinFieldLeaveTest, testing::ValuesIn(LeaveCases),
                         TCaseNamer());

TEST(SpinFieldLeave, TextWithNulInsideIsNotANumber)
{
    // The length is given because a string built from the bare pointer would end at the NUL and
    // hold "300", which is replaced by "255".
    EXPECT_EQ(TSpinFieldRules::TextOnLeave(std::string("300\0", 4)), std::nullopt);
    EXPECT_EQ(TSpinFieldRules::TextOnLeave(std::string("12\0ab", 5)), std::nullopt);
}

struct TStepCase {
    const char* Name;
    const char* Before;
    int Delta;
    const char* After;
};

void PrintTo(const TStepCase& c, std::ostream* out) { *out << c.Name; }

// Text that is no number counts as 0, then the step is added and the sum is brought into the
// range. From 300 a step down gives 299 and so 255, not 254. At 2147483647 the sum does not fit 32
// bits, yet the result must still be 255.
const TStepCase StepCases[] = {
    {"up", "7", 1, "8"},
    {"down", "7", -1, "6"},
    {"up on empty", "", 1, "1"},
    {"down on empty", "", -1, "0"},
    {"up on not a number", "abc", 1, "1"},
    {"up beyond 32 bits counts as zero", "4294967296", 1, "1"},
    {"up at maximum", "255", 1, "255"},
    {"down at minimum", "0", -1, "0"},
    {"up above maximum", "300", 1, "255"},
    {"down above maximum", "300", -1, "255"},
    {"up below minimum", "-5", 1, "0"},
    {"down below minimum", "-5", -1, "0"},
    {"up on 32-bit maximum", "2147483647", 1, "255"},
    {"down on 32-bit minimum", "-2147483648", -1, "0"},
    {"leading zeros written plain", "007", 1, "8"},
    {"hex written decimal", "$1F", 1, "32"},
    {"plus sign dropped", "+7", -1, "6"},
};

class SpinFieldStepTest : public testing::TestWithParam<TStepCase> {};

TEST_P(SpinFieldStepTest, StepsWithinTheRange)
{
    const TStepCase& c = GetParam();
    EXPECT_EQ(TSpinFieldRules::SteppedText(c.Before, c.Delta), c.After);
}

INSTANTIATE_TEST_SUITE_P(Stepped, SpinFieldStepTest, testing::ValuesIn(StepCases),
                         TCaseNamer());

} // namespace
