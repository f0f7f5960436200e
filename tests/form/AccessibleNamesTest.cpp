/*
 * Checks the role and name that assistive tools are given for the main form's controls. A table
 * pins chosen controls to exact values; a second test then walks all the stat fields and derives
 * each expected name from the field's position, so that the spoken name agrees with what is seen
 * beside and above it.
 */
#include "form/AccessibleNames.h"
#include "form/TMainFormLayout.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

struct TNameCase {
    const char* Control;
    TAccessibleRole Role;
    const char* Name;
};

constexpr TNameCase NameCases[] = {
    {"ActionsGroupBox", TAccessibleRole::Grouping, "Actions"},
    {"StatsGroupBox", TAccessibleRole::Grouping, "Stats"},
    {"TeamSelectLabel", TAccessibleRole::Label, "Team Select:"},
    {"TeamSelect", TAccessibleRole::ComboBox, "Team Select:"},
    {"LoadRomButton", TAccessibleRole::PushButton, "Load Rom"},
    {"SaveCurrentButton", TAccessibleRole::PushButton, "Save Current"},
    {"LabelDefence", TAccessibleRole::Label, "Defence"},
    {"TeamAvatarsImage", TAccessibleRole::Image, "Team portraits"},
    {"StatsEdit1", TAccessibleRole::SpinButton, "HP, member 1"},
    {"StatsEdit2", TAccessibleRole::SpinButton, "Power, member 1"},
    {"StatsEdit7", TAccessibleRole::SpinButton, "Speed, member 2"},
    {"StatsEdit12", TAccessibleRole::SpinButton, "Defence, member 3"},
    {"StatsEdit20", TAccessibleRole::SpinButton, "Defence, member 5"},
};

TEST(AccessibleNames, EachControlByRoleAndName)
{
    for (const TNameCase& row : NameCases) {
        SCOPED_TRACE(row.Control);
        const TControlLayout* control = FindControl(row.Control);
        // Stops the test here, because the checks below dereference the pointer.
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(AccessibleRole(*control), row.Role);
        EXPECT_EQ(AccessibleName(*control), row.Name);
    }
}

TEST(AccessibleNames, EveryFieldNamedOnceByTheStatBesideItAndTheMemberAboveIt)
{
    std::set<std::string> names;
    for (int number = 1; number <= StatFieldCount; ++number) {
        const TControlLayout& field = *FindControl(StatFieldName(number));
        const std::string name = AccessibleName(field);
        // insert reports false for a name already in the set, which is how two fields sharing a
        // name are caught.
        EXPECT_TRUE(names.insert(name).second) << name;
        // The label in the field's row, and the member of its column.
        const int row = (field.Bounds.Top - 40) / 32;
        // Whole-number division turns positions into cells: Top 104 gives row 2, Left 112 gives
        // column 1, which is spoken as member 2.
        const int column = (field.Bounds.Left - 56) / 56;
        EXPECT_EQ(name, std::string(StatCaptions[static_cast<std::size_t>(row)]) + ", member " +
                std::to_string(column + 1));
    }
}

} // namespace
