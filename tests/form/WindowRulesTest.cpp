/*
 * Checks the arithmetic and the small decisions behind the windows: where they stand, how labels
 * and arrows are laid out, what keys and focus changes mean, which pixels are drawn, and how sizes
 * are scaled. The functions take numbers and enums instead of toolkit objects, so no display is
 * needed. Tables feed most of the tests through TEST_P; plain tests remain where a few calls say
 * enough or where calls build on one another. The last test reads the window's own control tables
 * and checks the order of creation.
 */
#include "form/WindowRules.h"

#include "form/TLayoutScale.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using TArrow = TSpinArrowPress::TArrow;
using TKey = TDropDownListRules::TKey;

struct TPlacementCase {
    const char* Name;
    TBounds Area;
    int Width;
    int Height;
    TPoint OnDesktop;
    TPoint OnMonitor;
};

void PrintTo(const TPlacementCase& c, std::ostream* out) { *out << c.Name; }

// The room is the area less the window. Both rules take half of it across; down, the desktop rule
// takes half and the monitor rule a third. For 360 by 324 in 1280 by 1024 that is 920 / 2 = 460,
// then 700 / 2 = 350 or 700 / 3 = 233. The area's own corner is added afterwards, so a second
// monitor gives 1280 + 650 = 1930. Negative room puts the corner outside the area: (300 - 400) / 2
// = -50.
const TPlacementCase PlacementCases[] = {
    {"even room", {0, 0, 1280, 1024}, 360, 324, {460, 350}, {460, 233}},
    {"odd room rounds down", {0, 0, 1280, 1024}, 619, 437, {330, 293}, {330, 195}},
    {"second monitor to the right", {1280, 0, 1920, 1080}, 620, 440, {1930, 320}, {1930, 213}},
    {"monitor above and left of the origin", {-1024, -768, 1024, 768}, 400, 300, {-712, -534}, {-712, -612}},
    {"larger than the area stands out evenly", {0, 0, 300, 200}, 400, 320, {-50, -60}, {-50, -40}},
};

class PlacementTest : public testing::TestWithParam<TPlacementCase> {};

TEST_P(PlacementTest, WindowCentredDialogAThirdDown)
{
    const TPlacementCase& c = GetParam();
    EXPECT_EQ(CentredOnDesktop(c.Area, c.Width, c.Height), c.OnDesktop);
    EXPECT_EQ(PlacedOnMonitor(c.Area, c.Width, c.Height), c.OnMonitor);
}

INSTANTIATE_TEST_SUITE_P(Areas, PlacementTest, testing::ValuesIn(PlacementCases), TCaseNamer());

// The dialog on its first use, before the window manager has framed it:
// placed with no frame it stood off centre until the frame came and it was
// placed again; with the main window's frame it stands where it stays.
TEST(DialogFrame, FirstUseTakesTheMainWindowsFrame)
{
    const TBounds monitor {0, 0, 1280, 1024};
    const TFrameMargins mainFrame {1, 22, 1, 5};
    const int clientWidth = 617, clientHeight = 410;
    // PlacedOnMonitor wants the outer size, so the frame is added on both sides of the client
    // area. Monitor and client size stay fixed, which leaves the frame as the only thing that can
    // move the corner.
    const auto cornerWith = [&](const TFrameMargins& frame) {
        return PlacedOnMonitor(monitor, clientWidth + frame.Left + frame.Right,
            clientHeight + frame.Top + frame.Bottom);
    };
    const TPoint settled = cornerWith(mainFrame);
    // With no frame of its own the dialog must land on the very corner it would have with the main
    // window's frame.
    EXPECT_EQ(cornerWith(FrameToPlaceWith(std::nullopt, mainFrame)), settled);
    const TFrameMargins own {4, 24, 4, 4};
    // Once the dialog has a frame of its own, that one wins over the main window's.
    EXPECT_EQ(FrameToPlaceWith(own, mainFrame), own);
}

struct TLabelCase {
    const char* Name;
    TBounds Area;
    int NeededWidth;
    int NeededHeight;
    TBounds Fitted;
};

void PrintTo(const TLabelCase& c, std::ostream* out) { *out << c.Name; }

// Each dimension becomes the larger of the given and the needed one, while the corner stays put. A
// label 15 wide that needs 17 becomes 17; a need of 0 by 0 leaves 31 by 13 as it was.
const TLabelCase LabelCases[] = {
    {"fits as given", {8, 16, 63, 13}, 60, 13, {8, 16, 63, 13}},
    {"wider caption grows right", {10, 48, 15, 13}, 17, 13, {10, 48, 17, 13}},
    {"taller font grows down", {10, 80, 30, 13}, 30, 15, {10, 80, 30, 15}},
    {"both", {10, 144, 41, 13}, 44, 16, {10, 144, 44, 16}},
    {"never shrinks", {10, 112, 31, 13}, 0, 0, {10, 112, 31, 13}},
};

class LabelFitTest : public testing::TestWithParam<TLabelCase> {};

TEST_P(LabelFitTest, GrowsRightAndDownOnly)
{
    const TLabelCase& c = GetParam();
    EXPECT_EQ(FittedLabel(c.Area, c.NeededWidth, c.NeededHeight), c.Fitted);
}

INSTANTIATE_TEST_SUITE_P(Labels, LabelFitTest, testing::ValuesIn(LabelCases), TCaseNamer());

struct TArrowCase {
    const char* Name;
    TBounds Inner;
    int ArrowWidth;
    TBounds Up;
    TBounds Down;
    TBounds Text;
};

void PrintTo(const TArrowCase& c, std::ostream* out) { *out << c.Name; }

// The arrows take ArrowWidth from the right end, so 45 - 15 leaves 30 for the text. The height is
// halved rounding down and the lower arrow gets the rest: 17 rows give 8 and 9, and with a top of
// 2 the lower one starts at 10.
const TArrowCase ArrowCases[] = {
    {"Windows client area", {0, 0, 45, 18}, 15, {30, 0, 15, 9}, {30, 9, 15, 9}, {0, 0, 30, 18}},
    {"odd height gives down the extra row", {2, 2, 45, 17}, 15, {32, 2, 15, 8}, {32, 10, 15, 9}, {2, 2, 30, 17}},
    {"scaled arrows", {0, 0, 74, 29}, 23, {51, 0, 23, 14}, {51, 14, 23, 15}, {0, 0, 51, 29}},
};

class ArrowAreaTest : public testing::TestWithParam<TArrowCase> {};

TEST_P(ArrowAreaTest, UpAboveDownRightOfTheText)
{
    const TArrowCase& c = GetParam();
    EXPECT_EQ(ArrowArea(c.Inner, c.ArrowWidth, TArrow::Up), c.Up);
    EXPECT_EQ(ArrowArea(c.Inner, c.ArrowWidth, TArrow::Down), c.Down);
    // None stands for what the arrows leave over, the area of the text.
    EXPECT_EQ(ArrowArea(c.Inner, c.ArrowWidth, TArrow::None), c.Text);
}

// Probes the corner pixels of both arrows and then the pixels just beyond them, where an error of
// one would show.
TEST_P(ArrowAreaTest, HitTestKeepsToEachArrowsPixels)
{
    const TArrowCase& c = GetParam();
    const auto at = [&](int x, int y) { return ArrowAt(c.Inner, c.ArrowWidth, {x, y}); };
    // Left + Width is already the first column outside, so the last one inside is one less: 30 +
    // 15 - 1 = 44.
    const int right = c.Up.Left + c.Up.Width - 1;
    EXPECT_EQ(at(c.Up.Left, c.Up.Top), TArrow::Up);
    EXPECT_EQ(at(right, c.Up.Top + c.Up.Height - 1), TArrow::Up);
    EXPECT_EQ(at(c.Down.Left, c.Down.Top), TArrow::Down);
    EXPECT_EQ(at(right, c.Down.Top + c.Down.Height - 1), TArrow::Down);
    // This pixel belongs to the text, while the three after it lie outside the field; all of them
    // must give None.
    EXPECT_EQ(at(c.Up.Left - 1, c.Up.Top), TArrow::None);
    EXPECT_EQ(at(right + 1, c.Up.Top), TArrow::None);
    EXPECT_EQ(at(c.Up.Left, c.Up.Top - 1), TArrow::None);
    EXPECT_EQ(at(c.Down.Left, c.Down.Top + c.Down.Height), TArrow::None);
}

INSTANTIATE_TEST_SUITE_P(Fields, ArrowAreaTest, testing::ValuesIn(ArrowCases), TCaseNamer());

// Small distinct numbers are enough, since ListKey is handed the codes to compare with and needs
// no toolkit header. Being constexpr, they are ready before the table below reads them. Designated
// initialisers have to follow the order of the members.
constexpr TListKeyCodes Codes {.Left = 1, .Up = 2, .Right = 3, .Down = 4, .Home = 5, .End = 6};

struct TListKeyCase {
    const char* Name;
    int Code;
    std::optional<TKey> Key;
};

void PrintTo(const TListKeyCase& c, std::ostream* out) { *out << c.Name; }

// Left and Up share one meaning, as do Right and Down. Code 7 is in none of the members of Codes
// and must give no key, so that the caller can tell it from a key of the list.
const TListKeyCase ListKeyCases[] = {
    {"left goes back", Codes.Left, TKey::Previous},
    {"up goes back", Codes.Up, TKey::Previous},
    {"right goes on", Codes.Right, TKey::Next},
    {"down goes on", Codes.Down, TKey::Next},
    {"home goes first", Codes.Home, TKey::First},
    {"end goes last", Codes.End, TKey::Last},
    {"any other key is not the lists", 7, std::nullopt},
};

class ListKeyMapTest : public testing::TestWithParam<TListKeyCase> {};

TEST_P(ListKeyMapTest, MapsTheToolkitsKey)
{
    const TListKeyCase& c = GetParam();
    EXPECT_EQ(ListKey(c.Code, Codes), c.Key);
}

INSTANTIATE_TEST_SUITE_P(Keys, ListKeyMapTest, testing::ValuesIn(ListKeyCases), TCaseNamer());

TEST(ButtonKeys, EnterClicksOnceHoweverLongHeld)
{
    EXPECT_TRUE(EnterClicksButton(true, false));
    // A key held down repeats its press, so one long Enter would click again and again if repeats
    // counted.
    EXPECT_FALSE(EnterClicksButton(true, true));
    EXPECT_FALSE(EnterClicksButton(false, false));
}

struct TFocusCase {
    const char* Name;
    TFieldEntry Entry;
    bool SelectsAll;
};

void PrintTo(const TFocusCase& c, std::ostream* out) { *out << c.Name; }

// Selecting everything lets the next typed character replace the old number. A click into the text
// has chosen a caret position, and returning focus has a selection to keep, so neither may be
// overridden.
const TFocusCase EntryCases[] = {
    {"Tab selects all", TFieldEntry::Keyboard, true},
    {"arrow click selects all", TFieldEntry::ArrowClick, true},
    {"click into the text places the caret", TFieldEntry::TextClick, false},
    {"returning focus keeps the selection", TFieldEntry::FocusReturned, false},
};

class FieldEntryTest : public testing::TestWithParam<TFocusCase> {};

TEST_P(FieldEntryTest, SelectsAllUnlessClickedOrReturned)
{
    EXPECT_EQ(SelectsAllOnEntry(GetParam().Entry), GetParam().SelectsAll);
}

INSTANTIATE_TEST_SUITE_P(Entries, FieldEntryTest, testing::ValuesIn(EntryCases), TCaseNamer());

TEST(FieldExit, OnlyAnotherControlOfTheWindowLeavesTheField)
{
    // The field loses focus in all three cases, but switching windows or opening a popup does not
    // count as leaving it.
    EXPECT_TRUE(LeavesField(TFieldExit::OtherControl));
    EXPECT_FALSE(LeavesField(TFieldExit::OtherWindow));
    EXPECT_FALSE(LeavesField(TFieldExit::Popup));
}

struct TMaskCase {
    const char* Name;
    std::uint32_t Pixel;
    std::uint32_t Transparent;
    std::optional<std::uint32_t> Drawn;
};

void PrintTo(const TMaskCase& c, std::ostream* out) { *out << c.Name; }

// Only the low 24 bits are compared, and a drawn colour comes back with its top byte cleared.
// There is no tolerance: F8F8F8 is drawn although F5F5F5 is close to it. Black comes back as 0,
// which is why a pixel left out needs an empty optional instead of a zero.
const TMaskCase MaskCases[] = {
    {"background left out", 0xFFF5F5F5u, 0xFFF5F5F5u, std::nullopt},
    {"alpha does not count", 0x00F5F5F5u, 0xFFF5F5F5u, std::nullopt},
    {"near colour is drawn", 0xFFF8F8F8u, 0xFFF5F5F5u, 0x00F8F8F8u},
    {"black drawn without alpha", 0xFF000000u, 0xFFFFFFFFu, 0x00000000u},
    {"white left out of a one-bit picture", 0xFFFFFFFFu, 0xFFFFFFFFu, std::nullopt},
};

class PictureMaskTest : public testing::TestWithParam<TMaskCase> {};

TEST_P(PictureMaskTest, LeavesOutExactlyTheTransparentColour)
{
    const TMaskCase& c = GetParam();
    EXPECT_EQ(DrawnColour(c.Pixel, c.Transparent), c.Drawn);
}

INSTANTIATE_TEST_SUITE_P(Pixels, PictureMaskTest, testing::ValuesIn(MaskCases), TCaseNamer());

TEST(NameBoxStart, EmptyFirstThenThePathChosenLast)
{
    TNameBoxStart<std::string> box;
    EXPECT_EQ(box.Text(), "");
    // A later path replaces the earlier one; nothing is gathered.
    box.Confirmed("/roms/a.gb");
    EXPECT_EQ(box.Text(), "/roms/a.gb");
    box.Confirmed("/roms/b.gb");
    EXPECT_EQ(box.Text(), "/roms/b.gb");
}

struct TScaleCase {
    const char* Name;
    TLayoutScale Scale;
    int Pixels;
    int Scaled;
};

void PrintTo(const TScaleCase& c, std::ostream* out) { *out << c.Name; }

// The scale is a numerator and a denominator, and the default is one to one. 353 * 16 / 13 =
// 434.46 gives 434, and 5 * 3 / 2 = 7.5 gives 8. Halves move away from zero on both sides, so a
// font height of -11 * 144 / 96 = -16.5 becomes -17, where plain integer division would give -16.
const TScaleCase ScaleCases[] = {
    {"design screen keeps pixels", {}, 353, 353},
    {"text height 16 over 13", {16, 13}, 353, 434},
    {"half rounds up", {3, 2}, 5, 8},
    {"below half rounds down", {4, 3}, 10, 13},
    {"negative half rounds away from zero", {3, 2}, -5, -8},
    {"font height at 144 dpi", {144, 96}, -11, -17},
    {"zero stays", {16, 13}, 0, 0},
};

class LayoutScaleTest : public testing::TestWithParam<TScaleCase> {};

TEST_P(LayoutScaleTest, RoundsAsMulDiv)
{
    const TScaleCase& c = GetParam();
    EXPECT_EQ(c.Scale(c.Pixels), c.Scaled);
}

INSTANTIATE_TEST_SUITE_P(Scales, LayoutScaleTest, testing::ValuesIn(ScaleCases), TCaseNamer());

TEST(CreationOrder, ParentsFirstSiblingsInTabOrder)
{
    // A control left out or listed twice changes the size, and the test ends here before any names
    // are compared.
    ASSERT_EQ(MainFormCreationOrder.size(), MainFormControls.size());
    std::vector<std::string> names;
    for (const TControlLayout* control : MainFormCreationOrder)
        names.emplace_back(control->Name);
    // Each group box comes before the controls inside it, because a child needs its parent to
    // exist. The avatars image and the first two fields are enough to show how the second group
    // goes on.
    const std::vector<std::string> start {"ActionsGroupBox", "TeamSelectLabel", "TeamSelect", "LoadRomButton",
        "SaveCurrentButton", "StatsGroupBox", "LabelHP", "LabelPower", "LabelSpeed", "LabelDefence",
        "TeamAvatarsImage", "StatsEdit1", "StatsEdit2"};
    // Compares just the opening stretch, as long as start is; the line after it pins the end of
    // the order.
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + static_cast<long>(start.size())), start);
    EXPECT_EQ(names.back(), "StatsEdit20");
}

} // namespace
