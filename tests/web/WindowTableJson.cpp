// Prints the window's table (form/TMainFormLayout.h) as JSON for the page's
// tests in the browser, which hold the page to it as the other editions'
// window tests hold their windows (tests/form holds the table itself to the
// window as written out): every control with its place in the client area,
// the order Tab visits them in and the height of the open list's rows.

#include "form/TMainFormLayout.h"
#include "tests/web/JsonText.h"

#include <iostream>
#include <string>
#include <string_view>

namespace {

// What the control shows at start: a list its selected item.
std::string_view ShownCaption(const TControlLayout& control)
{
    if (control.Kind == TControlKind::DropDownList && control.SelectedItem >= 0)
        return control.Items[static_cast<std::size_t>(control.SelectedItem)];
    return control.Caption;
}

// Where a control stands in the window's client area: its place in its
// parent's, plus the parents' own.
TBounds InClientArea(const TControlLayout& control)
{
    TBounds bounds = control.Bounds;
    for (const TControlLayout* parent = FindControl(control.Parent); parent; parent = FindControl(parent->Parent)) {
        bounds.Left += parent->Bounds.Left;
        bounds.Top += parent->Bounds.Top;
    }
    return bounds;
}

} // namespace

int main()
{
    std::cout << "{\"window\":{\"name\":" << Quoted(MainFormWindow.Name) << ",\"caption\":"
              << Quoted(MainFormWindow.Caption) << ",\"width\":" << MainFormWindow.ClientWidth << ",\"height\":"
              << MainFormWindow.ClientHeight << "},\n\"teams\":[";
    const TControlLayout* list = FindControl("TeamSelect");
    for (std::size_t i = 0; list && i < list->Items.size(); ++i)
        std::cout << (i ? "," : "") << Quoted(list->Items[i]);
    std::cout << "],\n\"controls\":[\n";
    bool first = true;
    for (const TControlLayout& control : MainFormControls) {
        const TBounds client = InClientArea(control);
        std::cout << (first ? "" : ",\n") << "{\"name\":" << Quoted(control.Name) << ",\"parent\":"
                  << Quoted(control.Parent) << ",\"left\":" << client.Left << ",\"top\":" << client.Top
                  << ",\"width\":" << client.Width << ",\"height\":" << client.Height
                  << ",\"caption\":" << Quoted(ShownCaption(control))
                  << ",\"enabled\":" << (control.Enabled ? "true" : "false") << "}";
        first = false;
    }
    std::cout << "],\n\"tabOrder\":[";
    first = true;
    for (const TControlLayout* control : MainFormTabSequence) {
        std::cout << (first ? "" : ",") << Quoted(control->Name);
        first = false;
    }
    std::cout << "],\n\"listItemHeight\":" << ListItemHeight << "}\n";
    return 0;
}
