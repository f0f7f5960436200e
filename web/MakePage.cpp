// Writes the page and its style sheet, the look followed by the layout made
// by walking the window's table, so the browser paints the whole window
// before any script has run. One sheet: a second would be one more request
// the first paint waits for.
// Usage: MakePage LOOK.css PAGE.html STYLE.css

#include "form/AccessibleNames.h"
#include "form/TMainFormLayout.h"
#include "web/PageText.h"

#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

// Works for element text and for double-quoted attributes. Single quotes stay as they are, so
// attributes holding this text must be written with double quotes. Each input character is handled
// once, so an ampersand that was just added is not escaped again: "<&" becomes "&lt;&amp;".
std::string Escaped(std::string_view text)
{
    std::string result;
    for (const char c : text) {
        switch (c) {
        case '&': result += "&amp;"; break;
        case '<': result += "&lt;"; break;
        case '>': result += "&gt;"; break;
        case '"': result += "&quot;"; break;
        default: result += c;
        }
    }
    return result;
}

std::string Name(const TControlLayout& control) { return std::string(control.Name); }

// Table pixels as CSS lengths that grow with the reader's font size.
std::string Length(int pixels) { return "calc(" + std::to_string(pixels) + "*var(--u))"; }

void WriteLayout(std::ostream& css)
{
    css << "\n/* Made from form/TMainFormLayout.h by web/MakePage.cpp. */\n";
    css << "#" << MainFormWindow.Name << "{width:" << Length(MainFormWindow.ClientWidth)
        << ";height:" << Length(MainFormWindow.ClientHeight) << "}\n";
    for (const TControlLayout& control : MainFormControls) {
        const TBounds& b = control.Bounds;
        css << "#" << control.Name << "{left:" << Length(b.Left) << ";top:" << Length(b.Top)
            << ";width:" << Length(b.Width) << ";height:" << Length(b.Height) << "}\n";
    }
    css << ".arrows{width:" << Length(SpinField.ArrowWidth) << "}\n";
    // The list drops down below its box, as wide, a row per item.
    for (const TControlLayout& control : MainFormControls) {
        if (control.Kind != TControlKind::DropDownList)
            continue;
        const TBounds& b = control.Bounds;
        css << "#" << control.Name << "-list{left:" << Length(b.Left) << ";top:" << Length(b.Top + b.Height)
            << ";width:" << Length(b.Width) << "}\n";
    }
    css << ".listbox [role=option]{height:" << Length(ListItemHeight) << ";line-height:" << Length(ListItemHeight)
        << "}\n";
}

// The control that has the focus at start: the first in tab order that can take it.
const TControlLayout* FirstFocus()
{
    for (const TControlLayout* control : MainFormTabSequence) {
        if (control->Enabled)
            return control;
    }
    // With no enabled control the result is null, which equals no control's address, so no button
    // is then marked autofocus.
    return nullptr;
}

// Declared ahead because WriteControl and WriteChildren call each other: a group box writes its
// children, which may be group boxes themselves.
void WriteControl(std::ostream& html, const TControlLayout& control, std::string_view indent);

// Siblings in tab order, which is then the page's own.
void WriteChildren(std::ostream& html, std::string_view parent, std::string_view indent)
{
    // Goes through the whole creation order for each parent and keeps the matches in that order.
    // Only the page itself and group boxes ask for children, so a control with any other parent
    // would not be written.
    for (const TControlLayout* control : MainFormCreationOrder) {
        if (control->Parent == parent)
            WriteControl(html, *control, indent);
    }
}

void WriteControl(std::ostream& html, const TControlLayout& control, std::string_view indent)
{
    const std::string name = Name(control);
    const std::string disabled = control.Enabled ? "" : " disabled";
    html << indent;
    switch (control.Kind) {
    case TControlKind::GroupBox:
        html << "<div id=\"" << name << "\" class=\"groupbox\" data-control role=\"group\" aria-labelledby=\""
             << name << "-caption\"><span id=\"" << name << "-caption\" class=\"caption\">" << Escaped(control.Caption)
             << "</span>\n";
        WriteChildren(html, control.Name, std::string(indent) + "  ");
        html << indent << "</div>\n";
        return;
    case TControlKind::Label:
        html << "<span id=\"" << name << "\" class=\"label\" data-control>" << Escaped(control.Caption) << "</span>\n";
        return;
    case TControlKind::DropDownList: {
        // The page's own combobox, so that the list's rules hold open and
        // closed in every browser. Named by its label (the list's name and
        // "Label"), which, as on the desktop, takes no clicks.
        const std::string label = name + "Label";
        const std::string labelled = FindControl(label) ? " aria-labelledby=\"" + label + "\"" : "";
        const bool hasSelection =
            control.SelectedItem >= 0 && control.SelectedItem < static_cast<int>(control.Items.size());
        html << "<div id=\"" << name << "\" class=\"dropdown\" data-control role=\"combobox\" "
             << "aria-haspopup=\"listbox\" aria-expanded=\"false\" aria-controls=\"" << name << "-list\"" << labelled
             << (control.Enabled ? " tabindex=\"0\" aria-disabled=\"false\""
                                 : " tabindex=\"-1\" aria-disabled=\"true\"")
             << "><span id=\"" << name << "-text\" class=\"dropdown-text\">"
             << (hasSelection ? Escaped(control.Items[static_cast<std::size_t>(control.SelectedItem)]) : "")
             << "</span><span class=\"dropdown-button\" aria-hidden=\"true\"></span></div>\n";
        html << indent << "<div id=\"" << name << "-list\" class=\"listbox\" role=\"listbox\"" << labelled
             << " hidden>";
        for (std::size_t i = 0; i < control.Items.size(); ++i)
            html << "<div id=\"" << name << "-item" << i << "\" role=\"option\" aria-selected=\""
                 << (static_cast<int>(i) == control.SelectedItem ? "true" : "false") << "\">"
                 << Escaped(control.Items[i]) << "</div>";
        html << "</div>\n";
        return;
    }
    case TControlKind::PushButton:
        // The first control to take the focus at start.
        html << "<button id=\"" << name << "\" class=\"button\" type=\"button\" data-control" << disabled
             << (&control == FirstFocus() ? " autofocus" : "") << ">" << Escaped(control.Caption)
             << "</button>\n";
        return;
    case TControlKind::Picture:
        html << "<canvas id=\"" << name << "\" class=\"picture\" data-control width=\"" << control.Bounds.Width
             << "\" height=\"" << control.Bounds.Height << "\" role=\"img\" aria-label=\"" << PortraitsName
             << "\"></canvas>\n";
        return;
    case TControlKind::SpinField: {
        const int number = std::stoi(name.substr(MainFormLayoutDetail::FieldPrefix.size()));
        html << "<div id=\"" << name << "\" class=\"spinedit\" data-control><input id=\"" << name
             << "-text\" type=\"text\" role=\"spinbutton\" aria-label=\"" << Escaped(StatFieldAccessibleName(number))
             << "\" aria-valuemin=\"" << SpinField.MinValue << "\" aria-valuemax=\"" << SpinField.MaxValue
             << "\" aria-valuenow=\"" << Escaped(control.Caption) << "\" value=\"" << Escaped(control.Caption)
             << "\" autocomplete=\"off\" spellcheck=\"false\"" << disabled
             << "><span class=\"arrows\" aria-hidden=\"true\"><span class=\"arrow\" data-arrow=\"up\"></span>"
                "<span class=\"arrow\" data-arrow=\"down\"></span></span></div>\n";
        return;
    }
    }
}

void WritePage(std::ostream& html)
{
    html << "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
         << "<meta http-equiv=\"Content-Security-Policy\" content=\"" << ContentSecurityPolicy << "\">\n"
         << "<meta name=\"viewport\" content=\"width=device-width\">\n"
         << "<title>" << Escaped(MainFormWindow.Caption) << "</title>\n"
         << "<link rel=\"stylesheet\" href=\"tarnwick.css\">\n"
         // Browsers ask for the icon once the page has loaded; it holds up nothing.
         << "<link rel=\"icon\" href=\"tarnwick-32.png\">\n"
         // Run after the sheet, fetched after it; the engine it starts waits
         // for the first paint (page.js).
         << "<script src=\"tarnwick.js\" defer fetchpriority=\"low\"></script>\n"
         << "</head>\n<body>\n"
         << "<main id=\"" << MainFormWindow.Name << "\" class=\"form\" aria-label=\"" << Escaped(MainFormWindow.Caption)
         << "\">\n"
         << "  <h1 class=\"caption-only\">" << Escaped(MainFormWindow.Caption) << "</h1>\n";
    WriteChildren(html, {}, "  ");
    html << "</main>\n"
         << "<dialog id=\"ErrorBox\" class=\"errorbox\" role=\"alertdialog\" aria-modal=\"true\" "
            "aria-labelledby=\"ErrorBoxCaption\" aria-describedby=\"ErrorBoxText\">\n"
         << "  <div id=\"ErrorBoxCaption\" class=\"titlebar\">" << Escaped(MainFormWindow.Caption) << "</div>\n"
         << "  <div class=\"message\">" << StopIconSvg << "<p id=\"ErrorBoxText\"></p></div>\n"
         << "  <div class=\"buttons\"><button id=\"ErrorBoxOK\" class=\"button\" type=\"button\">" << ErrorBoxButton
         << "</button></div>\n"
         << "</dialog>\n"
         << "</body>\n</html>\n";
}

bool WriteFile(const char* path, const std::string& text)
{
    std::ofstream file(path, std::ios::binary);
    file << text;
    file.close();
    if (!file) {
        std::cerr << "MakePage: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: MakePage LOOK.css PAGE.html STYLE.css\n";
        return 2;
    }
    std::ifstream look(argv[1], std::ios::binary);
    std::ostringstream page, style;
    style << look.rdbuf();
    if (!look) {
        std::cerr << "MakePage: cannot read " << argv[1] << "\n";
        return 1;
    }
    WritePage(page);
    WriteLayout(style);
    return WriteFile(argv[2], page.str()) && WriteFile(argv[3], style.str()) ? 0 : 1;
}
