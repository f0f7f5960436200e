// Prints the controls' shared key table (tests/support/ControlCases.h) as
// JSON, so that the page's driver in the browser runs the same rows as the
// Linux and Windows windows' drivers.

#include "tests/support/ControlCases.h"
#include "tests/web/JsonText.h"

#include <iostream>
#include <string>
#include <string_view>

namespace {

// These names go out as the "press" values, so the driver that reads the JSON has to know each of
// them. A new key needs a case here, or it is printed as an empty name.
const char* KeyName(TInputKey key)
{
    switch (key) {
    case TInputKey::Tab: return "Tab";
    case TInputKey::Return: return "Return";
    case TInputKey::KeypadEnter: return "KeypadEnter";
    case TInputKey::Backspace: return "Backspace";
    case TInputKey::Delete: return "Delete";
    case TInputKey::Home: return "Home";
    case TInputKey::End: return "End";
    case TInputKey::Left: return "Left";
    case TInputKey::Right: return "Right";
    case TInputKey::Up: return "Up";
    case TInputKey::Down: return "Down";
    case TInputKey::SelectAll: return "SelectAll";
    case TInputKey::Cut: return "Cut";
    case TInputKey::Paste: return "Paste";
    }
    return "";
}

// Writes one case's steps as an array of objects with a single member each: Typed("12") and
// Pressed(Return) give [{"type":"12"},{"press":"Return"}]. No steps give [].
void PrintSteps(const std::vector<TInputStep>& steps)
{
    std::cout << "[";
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TInputStep& step = steps[i];
        std::cout << (i ? "," : "");
        switch (step.Kind) {
        case TInputStep::TKind::Type: std::cout << "{\"type\":" << Quoted(step.Text) << "}"; break;
        case TInputStep::TKind::Press: std::cout << "{\"press\":" << Quoted(KeyName(step.Key)) << "}"; break;
        case TInputStep::TKind::Pause: std::cout << "{\"pause\":true}"; break;
        }
    }
    std::cout << "]";
}

} // namespace

// Prints one object with two arrays, spinField and teamList, each row in the order of its table.
int main()
{
    std::cout << "{\"spinField\":[\n";
    bool first = true;
    for (const TSpinFieldCase& c : SpinFieldCases()) {
        // The separator goes before every row but the first, since JSON allows no comma after the
        // last one.
        std::cout << (first ? "" : ",\n") << "{\"name\":" << Quoted(c.Name) << ",\"clipboard\":" << Quoted(c.Clipboard)
                  << ",\"input\":";
        PrintSteps(c.Input);
        std::cout << ",\"shown\":" << Quoted(c.Shown) << ",\"left\":" << Quoted(c.Left) << "}";
        first = false;
    }
    std::cout << "],\n\"teamList\":[\n";
    // Set again for the second array, which would otherwise start with a comma.
    first = true;
    for (const TTeamListCase& c : TeamListCases()) {
        std::cout << (first ? "" : ",\n") << "{\"name\":" << Quoted(c.Name) << ",\"start\":" << c.Start << ",\"input\":";
        PrintSteps(c.Input);
        // Items go out as indexes: the "Down" row gives "shown":1,"runs":[1]. A case whose
        // selection event must not run gives an empty array.
        std::cout << ",\"shown\":" << c.Shown << ",\"runs\":[";
        for (std::size_t i = 0; i < c.Runs.size(); ++i)
            std::cout << (i ? "," : "") << c.Runs[i];
        // Spelt out, because the stream would print a bool as 1 or 0.
        std::cout << "],\"quickLetters\":" << (c.QuickLetters ? "true" : "false") << "}";
        first = false;
    }
    std::cout << "]}\n";
    return 0;
}
