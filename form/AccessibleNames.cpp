/*
 * Derives each control's screen-reader role and name from its layout entry, so a changed caption
 * changes the spoken name too.
 */
#include "form/AccessibleNames.h"

#include "stats/TeamTable.h"

std::string StatFieldAccessibleName(int number)
{
    // Fields count down each member's stats first: 6 gives stat 5 % 4 = 1 and member 5 / 4 + 1 =
    // 2, "Power, member 2".
    const auto stat = static_cast<std::size_t>((number - 1) % StatCount);
    const int member = (number - 1) / StatCount + 1;
    return std::string(StatCaptions[stat]) + ", member " + std::to_string(member);
}

TAccessibleRole AccessibleRole(const TControlLayout& control)
{
    switch (control.Kind) {
    case TControlKind::GroupBox: return TAccessibleRole::Grouping;
    case TControlKind::Label: return TAccessibleRole::Label;
    case TControlKind::DropDownList: return TAccessibleRole::ComboBox;
    case TControlKind::PushButton: return TAccessibleRole::PushButton;
    case TControlKind::Picture: return TAccessibleRole::Image;
    case TControlKind::SpinField: return TAccessibleRole::SpinButton;
    }
    // Reached only by a value outside the enumeration, as every kind returns above.
    return TAccessibleRole::Label;
}

std::string AccessibleName(const TControlLayout& control)
{
    switch (control.Kind) {
    case TControlKind::DropDownList: {
        // Named by the label made for it: its own name and "Label".
        const TControlLayout* label = FindControl(std::string(control.Name) + "Label");
        return std::string(label ? label->Caption : control.Name);
    }
    case TControlKind::Picture: return std::string(PortraitsName);
    case TControlKind::SpinField:
        // The digits after the prefix are the field number; std::stoi throws if none follow.
        return StatFieldAccessibleName(std::stoi(std::string(control.Name.substr(MainFormLayoutDetail::FieldPrefix.size()))));
    default: return std::string(control.Caption);
    }
}
