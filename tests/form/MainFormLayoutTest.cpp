/*
 * Holds the main window's layout table to a second copy of its values written out in the test.
 * Controls are looked up by name and compared property by property; the numbered stat fields are
 * checked against a computed grid instead of single rows. Further tests look at the table as a
 * whole: its names and their number, the order and nesting of parents, and the tab sequence. A
 * wanted change of the layout therefore has to be made both in the table and here.
 */
#include "form/TMainFormLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace {

// The main window as it must be, written out once: the front ends' window
// tests hold their windows to the table, and this holds the table to these.
struct TExpectedControl {
    // The name is the lookup key for FindControl and also becomes part of the test's name.
    const char* Name;
    TControlKind Kind;
    const char* Parent; // empty: the window
    TBounds Bounds;
    const char* Caption; // a list's: its item shown at start
    bool Enabled;
    // Counted within the parent, so a group box and a control inside another box can both have 0;
    // labels and the picture have -1 and take no part in tabbing.
    int TabOrder;
};

// Table rows are named by the control.
void PrintTo(const TExpectedControl& control, std::ostream* out) { *out << control.Name; }

// Bounds are left, top, width and height, measured from the parent's corner. The stat fields are
// left out and checked on their own below.
constexpr TExpectedControl ExpectedControls[] = {
    {"ActionsGroupBox", TControlKind::GroupBox, "", {8, 192, 337, 97}, "Actions", true, 0},
    {"TeamSelectLabel", TControlKind::Label, "ActionsGroupBox", {8, 16, 63, 13}, "Team Select:", true, -1},
    {"TeamSelect", TControlKind::DropDownList, "ActionsGroupBox", {8, 32, 321, 21}, "Nekketsu", false, 0},
    {"LoadRomButton", TControlKind::PushButton, "ActionsGroupBox", {8, 64, 153, 25}, "Load Rom", true, 1},
    {"SaveCurrentButton", TControlKind::PushButton, "ActionsGroupBox", {168, 64, 161, 25}, "Save Current", false, 2},
    {"StatsGroupBox", TControlKind::GroupBox, "", {8, 8, 337, 169}, "Stats", true, 1},
    {"LabelHP", TControlKind::Label, "StatsGroupBox", {10, 48, 15, 13}, "HP", true, -1},
    {"LabelPower", TControlKind::Label, "StatsGroupBox", {10, 80, 30, 13}, "Power", true, -1},
    {"LabelSpeed", TControlKind::Label, "StatsGroupBox", {10, 112, 31, 13}, "Speed", true, -1},
    {"LabelDefence", TControlKind::Label, "StatsGroupBox", {10, 144, 41, 13}, "Defence", true, -1},
    {"TeamAvatarsImage", TControlKind::Picture, "StatsGroupBox", {56, 16, 272, 16}, "", true, -1},
};

// Stat field n stands in column (n-1) div 4 and row (n-1) mod 4 of the
// Stats box, shows "0" and is disabled at start.
constexpr int ExpectedFieldCount = 20;
// Columns are 56 apart and a field is 49 wide, which leaves a gap of 7. The last column ends at
// 280 + 49 = 329, inside the box's width of 337.
constexpr int ExpectedFieldColumnLefts[] = {56, 112, 168, 224, 280};
// Rows are 32 apart, and each starts 8 above its label, such as 40 for the HP label at 48.
constexpr int ExpectedFieldRowTops[] = {40, 72, 104, 136};
constexpr int ExpectedFieldWidth = 49;
constexpr int ExpectedFieldHeight = 22;

// Takes numbers from 1 to 20; others would index past the arrays. Field 6 gives column 5 / 4 = 1
// and row 5 % 4 = 1, so its left is 112 and its top 72.
constexpr TBounds ExpectedFieldBounds(int number)
{
    return {ExpectedFieldColumnLefts[(number - 1) / 4], ExpectedFieldRowTops[(number - 1) % 4], ExpectedFieldWidth,
        ExpectedFieldHeight};
}

constexpr std::array<const char*, 5> ExpectedTeamNames = {
    "Nekketsu", "Hanazono", "Reihou", "Rengou", "Oklahoma"};

constexpr const char* ExpectedWindowName = "MainForm";
constexpr const char* ExpectedWindowCaption = "Tarnwick Editor";
constexpr int ExpectedClientWidth = 353;
constexpr int ExpectedClientHeight = 298;

class ExpectedControlTest : public testing::TestWithParam<TExpectedControl> {};

TEST_P(ExpectedControlTest, StandsInTheTableAsGiven)
{
    const TExpectedControl& expected = GetParam();
    const TControlLayout* control = FindControl(expected.Name);
    // Ends the test for a missing control, since the checks below go through the pointer.
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->Kind, expected.Kind);
    EXPECT_EQ(control->Parent, expected.Parent);
    EXPECT_EQ(control->Bounds, expected.Bounds);
    // A list is compared by the item it shows at start, so the expected caption Nekketsu is looked
    // up through SelectedItem.
    if (control->Kind == TControlKind::DropDownList)
        EXPECT_EQ(control->Items[static_cast<std::size_t>(control->SelectedItem)], expected.Caption);
    else
        EXPECT_EQ(control->Caption, expected.Caption);
    EXPECT_EQ(control->Enabled, expected.Enabled);
    EXPECT_EQ(control->TabOrder, expected.TabOrder);
}

// GoogleTest wants these names unique and made of letters and digits, which the control names are.
INSTANTIATE_TEST_SUITE_P(MainForm, ExpectedControlTest, testing::ValuesIn(ExpectedControls),
                         [](const testing::TestParamInfo<TExpectedControl>& info) { return info.param.Name; });

TEST(MainFormLayout, StatFieldsFillTheGridColumnByColumn)
{
    for (int number = 1; number <= ExpectedFieldCount; ++number) {
        // Names the field in a failure message, as the checks below do not say which round failed.
        SCOPED_TRACE("StatsEdit" + std::to_string(number));
        const TControlLayout* field = FindControl("StatsEdit" + std::to_string(number));
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(field->Kind, TControlKind::SpinField);
        EXPECT_EQ(field->Parent, "StatsGroupBox");
        EXPECT_EQ(field->Bounds, ExpectedFieldBounds(number));
        EXPECT_EQ(field->Caption, "0");
        EXPECT_FALSE(field->Enabled);
        // Tab order follows the field number, so it runs down a column before it moves to the next
        // one.
        EXPECT_EQ(field->TabOrder, number - 1);
    }
}

TEST(MainFormLayout, HoldsExactlyTheWindowsControls)
{
    std::set<std::string> names;
    // insert() reports false in second when the name is already there, which exposes a duplicate.
    for (const TControlLayout& control : MainFormControls)
        EXPECT_TRUE(names.insert(std::string(control.Name)).second) << control.Name << " twice";
    // 11 listed controls and 20 fields make 31. As the tests above look up each of these by name,
    // an equal count leaves no room for an additional control.
    EXPECT_EQ(names.size(), std::size(ExpectedControls) + ExpectedFieldCount);
    // The numbers just outside 1 to 20 must find nothing.
    EXPECT_EQ(FindControl("StatsEdit0"), nullptr);
    EXPECT_EQ(FindControl("StatsEdit21"), nullptr);
}

TEST(MainFormLayout, TeamListOffersTheFiveTeamsWithTheFirstSelected)
{
    const TControlLayout* list = FindControl("TeamSelect");
    ASSERT_NE(list, nullptr);
    const std::vector<std::string_view> items(list->Items.begin(), list->Items.end());
    // Compares the texts and their order, because the selected index stands for the team's number.
    EXPECT_EQ(items, std::vector<std::string_view>(ExpectedTeamNames.begin(), ExpectedTeamNames.end()));
    EXPECT_EQ(list->SelectedItem, 0);
}

TEST(MainFormLayout, PictureIsTransparent)
{
    const TControlLayout* picture = FindControl("TeamAvatarsImage");
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(picture->Transparent);
}

TEST(MainFormLayout, ParentsComeFirstAndHoldTheirChildren)
{
    // Holds the names of the rows already passed, so a parent listed after its child is not found
    // in it.
    std::set<std::string_view> seen;
    for (const TControlLayout& control : MainFormControls) {
        SCOPED_TRACE(std::string(control.Name));
        // A control without a parent must fit the window's client area: the Actions box ends at 8
        // + 337 = 345 of 353 across and at 192 + 97 = 289 of 298 down.
        TBounds outer{0, 0, MainFormWindow.ClientWidth, MainFormWindow.ClientHeight};
        if (!control.Parent.empty()) {
            EXPECT_TRUE(seen.contains(control.Parent));
            const TControlLayout* parent = FindControl(control.Parent);
            ASSERT_NE(parent, nullptr);
            EXPECT_EQ(parent->Kind, TControlKind::GroupBox);
            // Children are placed relative to their parent, so the outer area starts at 0, 0 and
            // not at the parent's own position. Save Current ends at 168 + 161 = 329 of 337.
            outer = {0, 0, parent->Bounds.Width, parent->Bounds.Height};
        }
        EXPECT_GE(control.Bounds.Left, 0);
        EXPECT_GE(control.Bounds.Top, 0);
        EXPECT_LE(control.Bounds.Left + control.Bounds.Width, outer.Width);
        EXPECT_LE(control.Bounds.Top + control.Bounds.Height, outer.Height);
        seen.insert(control.Name);
    }
}

TEST(MainFormLayout, TabRunsThroughActionsThenDownEachColumn)
{
    // The Actions box comes first by its tab order of 0, although the Stats box stands above it in
    // the window.
    std::vector<std::string> expected = {"TeamSelect", "LoadRomButton", "SaveCurrentButton"};
    for (int number = 1; number <= 20; ++number)
        expected.push_back("StatsEdit" + std::to_string(number));
    std::vector<std::string> sequence;
    for (const TControlLayout* control : MainFormTabSequence)
        sequence.emplace_back(control->Name);
    // Comparing whole sequences also catches a label or box that slipped in among the 23 stops.
    EXPECT_EQ(sequence, expected);
}

TEST(MainFormLayout, WindowProperties)
{
    EXPECT_EQ(MainFormWindow.Name, ExpectedWindowName);
    EXPECT_EQ(MainFormWindow.Caption, ExpectedWindowCaption);
    EXPECT_EQ(MainFormWindow.ClientWidth, ExpectedClientWidth);
    EXPECT_EQ(MainFormWindow.ClientHeight, ExpectedClientHeight);
    EXPECT_EQ(MainFormWindow.FontName, "MS Sans Serif");
    EXPECT_EQ(MainFormWindow.FontHeight, -11);
    EXPECT_EQ(MainFormWindow.DesignDpi, 96);
    // The limits are those of one unsigned byte, the form in which a field's value is stored.
    EXPECT_EQ(SpinField.MinValue, 0);
    EXPECT_EQ(SpinField.MaxValue, 255);
    EXPECT_EQ(SpinField.Increment, 1);
    EXPECT_EQ(SpinField.ArrowWidth, 15);
    EXPECT_EQ(ListItemHeight, 13);
    EXPECT_EQ(OpenRomDialog.Name, "OpenRom");
    EXPECT_EQ(OpenRomDialog.FilterName, "GB Rom (*.gb)");
    EXPECT_EQ(OpenRomDialog.FilterPattern, "*.gb");
}

} // namespace
