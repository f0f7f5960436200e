#pragma once

// What a screen reader hears of each control, taken from the same tables as
// the captions so that every edition says the same.

#include "form/TMainFormLayout.h"

#include <string>
#include <string_view>

enum class TAccessibleRole { Grouping, Label, ComboBox, PushButton, Image, SpinButton, Alert };

// The error box: an alert named by its caption, the message its description.
inline constexpr TAccessibleRole ErrorBoxRole = TAccessibleRole::Alert;

// The portrait strip's name.
inline constexpr std::string_view PortraitsName = "Team portraits";

// Field `number` (1..StatFieldCount) by the stat and the member it shows:
// "HP, member 1" … "Defence, member 5".
std::string StatFieldAccessibleName(int number);

TAccessibleRole AccessibleRole(const TControlLayout& control);

// A group box, label or button by its caption; the team list by its label
// ("Team Select:"); the strip as the portraits; a field by its stat and member.
std::string AccessibleName(const TControlLayout& control);
