/*
 * Checks how the drop-down list's rules answer typed letters and movement keys, without a window.
 * Each call takes the current index and returns whether the key was handled, the index to show and
 * whether the selection event runs. Between letters the rules object remembers the prefix typed so
 * far, and the clock handed to it decides whether the next letter extends that prefix or starts a
 * new one. The typing test therefore keeps one object per case and feeds the returned index into
 * the next call.
 */
#include "form/TDropDownListRules.h"

#include "tests/support/CaseName.h"
#include "stats/TeamTable.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Gaps and Outcomes need an entry for each letter; the test reads them with at(), which throws
// when one is missing.
struct TTypeCase {
    const char* Name;
    const char* Letters;
    // Milliseconds the clock moves before each letter.
    std::vector<int> Gaps;
    // After each letter: the item shown, whether the key was handled, whether
    // the selection event ran.
    std::vector<TDropDownListRules::TOutcome> Outcomes;
};

// GoogleTest finds this by argument type and prints the case's name instead of its raw bytes.
void PrintTo(const TTypeCase& c, std::ostream* out) { *out << c.Name; }

// The members are Handled, Index and RunSelect in that order. Picks is a change of item, Keeps a
// match on the item already shown, and PassesOn a letter the list leaves to others.
constexpr TDropDownListRules::TOutcome Picks(int index) { return {true, index, true}; }
constexpr TDropDownListRules::TOutcome Keeps(int index) { return {true, index, false}; }
constexpr TDropDownListRules::TOutcome PassesOn(int index) { return {false, index, false}; }

// These are positions in TeamNames and must follow its order.
constexpr int Nekketsu = 0, Hanazono = 1, Reihou = 2, Rengou = 3, Oklahoma = 4;

// Traced for "rxen": r picks Reihou, x fits no item and is dropped from the prefix, e makes "re"
// and stays, n makes "ren" and picks Rengou. In "rxe" the e comes 800 ms after r but 400 ms after
// x, so it still extends "r"; started afresh, e would match nothing and be passed on.
const TTypeCase TypeCases[] = {
    {"o selects Oklahoma", "o", {0}, {Picks(Oklahoma)}},
    {"h selects Hanazono", "h", {0}, {Picks(Hanazono)}},
    {"capital letter ignores case", "O", {0}, {Picks(Oklahoma)}},
    {"mixed case prefix", "rEN", {0, 100, 100}, {Picks(Reihou), Keeps(Reihou), Picks(Rengou)}},
    {"r e n fast select Rengou", "ren", {0, 100, 100}, {Picks(Reihou), Keeps(Reihou), Picks(Rengou)}},
    {"r, pause, r stays on Reihou quietly", "rr", {0, 600}, {Picks(Reihou), Keeps(Reihou)}},
    {"499 ms apart still extends", "ren", {0, 499, 499}, {Picks(Reihou), Keeps(Reihou), Picks(Rengou)}},
    {"500 ms apart starts afresh", "ren", {0, 100, 500}, {Picks(Reihou), Keeps(Reihou), Picks(Nekketsu)}},
    {"typing the current item runs nothing", "nek", {0, 50, 50}, {Keeps(Nekketsu), Keeps(Nekketsu), Keeps(Nekketsu)}},
    {"letter matching nothing is passed on", "x", {0}, {PassesOn(Nekketsu)}},
    {"r r fast is passed on", "rr", {0, 100}, {Picks(Reihou), PassesOn(Reihou)}},
    {"unmatched letter keeps the prefix", "rxen", {0, 100, 100, 100},
     {Picks(Reihou), PassesOn(Reihou), Keeps(Reihou), Picks(Rengou)}},
    {"unmatched letter still restarts the pause", "rxe", {0, 400, 400}, {Picks(Reihou), PassesOn(Reihou), Keeps(Reihou)}},
    {"blank is passed on", " ", {0}, {PassesOn(Nekketsu)}},
};

class TypeAheadTest : public testing::TestWithParam<TTypeCase> {};

TEST_P(TypeAheadTest, SelectsByPrefix)
{
    const TTypeCase& c = GetParam();
    auto now = std::chrono::steady_clock::time_point(std::chrono::hours(1));
    // The lambda refers to now, so moving now forward below moves the rules' clock.
    TDropDownListRules rules(TeamNames, [&] { return now; });
    int current = Nekketsu;
    for (std::size_t i = 0; c.Letters[i]; ++i) {
        now += std::chrono::milliseconds(c.Gaps.at(i));
        const TDropDownListRules::TOutcome outcome = rules.Type(std::string_view(&c.Letters[i], 1), current);
        const TDropDownListRules::TOutcome& expected = c.Outcomes.at(i);
        EXPECT_EQ(outcome.Handled, expected.Handled) << "letter " << i;
        EXPECT_EQ(outcome.Index, expected.Index) << "letter " << i;
        EXPECT_EQ(outcome.RunSelect, expected.RunSelect) << "letter " << i;
        // The next letter starts from the item this one left, as it would in a window.
        current = outcome.Index;
    }
}

INSTANTIATE_TEST_SUITE_P(Typed, TypeAheadTest, testing::ValuesIn(TypeCases), TCaseNamer());

TEST(TypeAhead, PrefixOfSeveralLettersAtOnce)
{
    TDropDownListRules rules(TeamNames);
    const TDropDownListRules::TOutcome outcome = rules.Type("ren", Nekketsu);
    EXPECT_TRUE(outcome.Handled);
    EXPECT_EQ(outcome.Index, Rengou);
}

// The text is one letter longer than Hanazono: an item that is merely the start of the typed text
// is no match.
TEST(TypeAhead, LongerThanEveryItemIsPassedOn)
{
    TDropDownListRules rules(TeamNames);
    EXPECT_FALSE(rules.Type("hanazonoo", Reihou).Handled);
}

// There is no member for Handled, because the test expects it to be true for each key, even at the
// ends of the list.
struct TKeyCase {
    const char* Name;
    int Start;
    TDropDownListRules::TKey Key;
    int Index;
    bool RunSelect;
};

void PrintTo(const TKeyCase& c, std::ostream* out) { *out << c.Name; }

using TKey = TDropDownListRules::TKey;

// Moves stop at the ends without wrapping, and a move that changes nothing runs no event. With
// nothing selected the index is -1, and Next leads to item 0.
const TKeyCase KeyCases[] = {
    {"next", Nekketsu, TKey::Next, Hanazono, true},
    {"previous", Oklahoma, TKey::Previous, Rengou, true},
    {"last", Hanazono, TKey::Last, Oklahoma, true},
    {"first", Rengou, TKey::First, Nekketsu, true},
    {"previous on the first item", Nekketsu, TKey::Previous, Nekketsu, false},
    {"next on the last item", Oklahoma, TKey::Next, Oklahoma, false},
    {"first on the first item", Nekketsu, TKey::First, Nekketsu, false},
    {"last on the last item", Oklahoma, TKey::Last, Oklahoma, false},
    {"next with nothing selected", -1, TKey::Next, Nekketsu, true},
};

class ListKeyTest : public testing::TestWithParam<TKeyCase> {};

TEST_P(ListKeyTest, MovesWithinTheItems)
{
    const TKeyCase& c = GetParam();
    const TDropDownListRules rules(TeamNames);
    const TDropDownListRules::TOutcome outcome = rules.Key(c.Key, c.Start);
    EXPECT_TRUE(outcome.Handled);
    EXPECT_EQ(outcome.Index, c.Index);
    EXPECT_EQ(outcome.RunSelect, c.RunSelect);
}

INSTANTIATE_TEST_SUITE_P(Keys, ListKeyTest, testing::ValuesIn(KeyCases), TCaseNamer());

} // namespace
