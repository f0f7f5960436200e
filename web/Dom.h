#pragma once

#include <string>

// The few things the window does to the page's elements, each found by its
// id (a control's name from the window's table). Texts are UTF-8.
namespace Dom {

std::string Value(const std::string& id);
void SetValue(const std::string& id, const std::string& text);
void SetText(const std::string& id, const std::string& text);

bool Disabled(const std::string& id);
void SetDisabled(const std::string& id, bool disabled);

void Focus(const std::string& id);
void SelectAll(const std::string& id);
// The id of the control holding the focus, or "" when none of them does.
std::string FocusedControl();

void SetAttribute(const std::string& id, const std::string& name, const std::string& value);
void RemoveAttribute(const std::string& id, const std::string& name);
void SetClass(const std::string& id, const std::string& name, bool on);

// The page's folder as a URL, with its trailing "/".
std::string PageFolder();
// The decimal separator of the reader's language.
std::string DecimalSeparator();

// Whether an action runs: meanwhile the page keeps the input that comes, and
// hands it on once the action is over.
void SetBusy(bool busy);
// An action runs, or input kept during one is still to be handled.
bool InputWaiting();

} // namespace Dom
