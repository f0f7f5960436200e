// Prints the main window as it must be (tests/support/ExpectedMainForm.h) as
// JSON, for the page's tests in the browser: every control with its place in
// the window's client area, and the order Tab visits them in.

#include "tests/support/ExpectedMainForm.h"

#include <algorithm>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

namespace {

// Owns its strings, unlike TExpectedControl, because the stat fields' names are put together at
// run time.
struct TRow {
    std::string Name;
    TControlKind Kind;
    std::string Parent;
    TBounds Bounds;
    std::string Caption;
    bool Enabled;
    int TabOrder;
};

const char* KindName(TControlKind kind)
{
    switch (kind) {
    case TControlKind::GroupBox: return "GroupBox";
    case TControlKind::Label: return "Label";
    case TControlKind::DropDownList: return "DropDownList";
    case TControlKind::PushButton: return "PushButton";
    case TControlKind::Picture: return "Picture";
    case TControlKind::SpinField: return "SpinField";
    }
    return "";
}

// Adds quotes but escapes nothing, so names and captions in the expected table must hold no quote,
// backslash or control character.
std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

} // namespace

int main()
{
    // All rows are added before anything below takes a pointer to one; a later push_back could
    // move them and leave those pointers dangling.
    std::vector<TRow> rows;
    for (const TExpectedControl& c : ExpectedControls)
        rows.push_back({c.Name, c.Kind, c.Parent, c.Bounds, c.Caption, c.Enabled, c.TabOrder});
    // Field 6 becomes StatsEdit6 in column 1 and row 1, at 112, 72 inside the Stats box, with tab
    // order 5.
    for (int number = 1; number <= ExpectedFieldCount; ++number)
        rows.push_back({"StatsEdit" + std::to_string(number), TControlKind::SpinField, "StatsGroupBox",
            ExpectedFieldBounds(number), "0", false, number - 1});

    // Finds the parent by name. Controls placed straight in the window have an empty parent, which
    // matches no row and gives null.
    const auto parentOf = [&](const TRow& row) -> const TRow* {
        for (const TRow& other : rows) {
            if (other.Name == row.Parent)
                return &other;
        }
        return nullptr;
    };

    // Labels and the picture drop out by their order of -1. Group boxes have an order, but it only
    // ranks their contents. Disabled controls stay in the list.
    std::vector<const TRow*> focusable;
    for (const TRow& row : rows) {
        if (row.TabOrder >= 0 && row.Kind != TControlKind::GroupBox)
            focusable.push_back(&row);
    }
    // Sorts by the parent's order first, then by the control's own. Actions has 0 and Stats 1, so
    // TeamSelect and the two buttons come before StatsEdit1 to StatsEdit20. A control without a
    // parent would rank as -1, ahead of both boxes.
    std::stable_sort(focusable.begin(), focusable.end(), [&](const TRow* a, const TRow* b) {
        const int pa = parentOf(*a) ? parentOf(*a)->TabOrder : -1;
        const int pb = parentOf(*b) ? parentOf(*b)->TabOrder : -1;
        return pa != pb ? pa < pb : a->TabOrder < b->TabOrder;
    });

    std::cout << "{\"window\":{\"name\":" << Quoted(ExpectedWindowName) << ",\"caption\":"
              << Quoted(ExpectedWindowCaption) << ",\"width\":" << ExpectedClientWidth << ",\"height\":"
              << ExpectedClientHeight << "},\n\"teams\":[";
    for (std::size_t i = 0; i < ExpectedTeamNames.size(); ++i)
        std::cout << (i ? "," : "") << Quoted(ExpectedTeamNames[i]);
    std::cout << "],\n\"controls\":[\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TRow& row = rows[i];
        TBounds client = row.Bounds;
        // Bounds are relative to the parent, so the offsets of all ancestors are added: StatsEdit1
        // at 56, 40 in a box at 8, 8 is printed at 64, 48. Width and height stay as they are.
        for (const TRow* parent = parentOf(row); parent; parent = parentOf(*parent)) {
            client.Left += parent->Bounds.Left;
            client.Top += parent->Bounds.Top;
        }
        std::cout << (i ? ",\n" : "") << "{\"name\":" << Quoted(row.Name) << ",\"kind\":" << Quoted(KindName(row.Kind))
                  << ",\"parent\":" << Quoted(row.Parent) << ",\"left\":" << client.Left << ",\"top\":" << client.Top
                  << ",\"width\":" << client.Width << ",\"height\":" << client.Height
                  << ",\"caption\":" << Quoted(row.Caption) << ",\"enabled\":" << (row.Enabled ? "true" : "false")
                  << "}";
    }
    // The controls above keep the order of the rows; only this list of names follows the sorted
    // order.
    std::cout << "],\n\"tabOrder\":[";
    for (std::size_t i = 0; i < focusable.size(); ++i)
        std::cout << (i ? "," : "") << Quoted(focusable[i]->Name);
    std::cout << "]}\n";
    return 0;
}
