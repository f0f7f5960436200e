/*
 * Carries text, focus, attributes and busy state between C++ and the page's elements. Each
 * function in Dom passes its strings as UTF-8 pointers to an EM_JS body, which decodes them and
 * finishes before returning, so the pointers need only outlive the call. Texts coming back are
 * allocated on the script side and pass through Take, which copies and frees them. The page's
 * Tarnwick object must be defined before the calls that use it.
 */
#include "web/Dom.h"

#include <emscripten.h>

#include <cstdlib>


namespace {

// Texts from the page come in memory that Tarnwick.cString took with malloc.
std::string Take(char* text)
{
    // Copied before the free below, as the result must own its text; null gives "". Each pointer
    // may come here only once.
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

} // namespace

EM_JS(char*, js_value, (const char* id), {
    return Tarnwick.cString(document.getElementById(UTF8ToString(id)).value);
});
EM_JS(void, js_set_value, (const char* id, const char* text), {
    document.getElementById(UTF8ToString(id)).value = UTF8ToString(text);
});
// Goes in as plain text, so "<b>" shows as those three characters, and any child elements are
// replaced.
EM_JS(void, js_set_text, (const char* id, const char* text), {
    document.getElementById(UTF8ToString(id)).textContent = UTF8ToString(text);
});
EM_JS(int, js_disabled, (const char* id), {
    return Tarnwick.controlDisabled(document.getElementById(UTF8ToString(id))) ? 1 : 0;
});
EM_JS(void, js_set_disabled, (const char* id, int disabled), {
    document.getElementById(UTF8ToString(id)).disabled = !!disabled;
});
EM_JS(void, js_focus, (const char* id), {
    document.getElementById(UTF8ToString(id)).focus();
});
EM_JS(void, js_select_all, (const char* id), {
    document.getElementById(UTF8ToString(id)).select();
});
// Focus can sit on an inner element: a spin field's input has no data-control, so closest climbs
// to the field's div and gives its id.
EM_JS(char*, js_focused_control, (), {
    var control = document.activeElement && document.activeElement.closest("[data-control]");
    return Tarnwick.cString(control ? control.id : "");
});
EM_JS(void, js_set_attribute, (const char* id, const char* name, const char* value), {
    document.getElementById(UTF8ToString(id)).setAttribute(UTF8ToString(name), UTF8ToString(value));
});
EM_JS(void, js_remove_attribute, (const char* id, const char* name), {
    document.getElementById(UTF8ToString(id)).removeAttribute(UTF8ToString(name));
});
// The second argument makes toggle add or remove outright; without it, repeating a call would flip
// the class back.
EM_JS(void, js_set_class, (const char* id, const char* name, int on), {
    document.getElementById(UTF8ToString(id)).classList.toggle(UTF8ToString(name), !!on);
});
// Resolving "." drops the last path segment: a base ending in /a/page.html gives /a/.
EM_JS(char*, js_page_folder, (), {
    return Tarnwick.cString(new URL(".", document.baseURI).href);
});
// 1.5 has a fraction, so the formatted parts include a separator, such as "," in German.
EM_JS(char*, js_decimal_separator, (), {
    var part = new Intl.NumberFormat().formatToParts(1.5).find(function(p) { return p.type == "decimal"; });
    return Tarnwick.cString(part ? part.value : ".");
});
EM_JS(void, js_set_busy, (int busy), {
    Tarnwick.setBusy(!!busy);
});
EM_JS(int, js_waiting, (), {
    return Tarnwick.waiting() ? 1 : 0;
});

namespace Dom {

std::string Value(const std::string& id) { return Take(js_value(id.c_str())); }
void SetValue(const std::string& id, const std::string& text) { js_set_value(id.c_str(), text.c_str()); }
void SetText(const std::string& id, const std::string& text) { js_set_text(id.c_str(), text.c_str()); }
bool Disabled(const std::string& id) { return js_disabled(id.c_str()) != 0; }
void SetDisabled(const std::string& id, bool disabled) { js_set_disabled(id.c_str(), disabled); }
void Focus(const std::string& id) { js_focus(id.c_str()); }
void SelectAll(const std::string& id) { js_select_all(id.c_str()); }
std::string FocusedControl() { return Take(js_focused_control()); }
void SetAttribute(const std::string& id, const std::string& name, const std::string& value)
{
    js_set_attribute(id.c_str(), name.c_str(), value.c_str());
}
void RemoveAttribute(const std::string& id, const std::string& name) { js_remove_attribute(id.c_str(), name.c_str()); }
void SetClass(const std::string& id, const std::string& name, bool on) { js_set_class(id.c_str(), name.c_str(), on); }
std::string PageFolder() { return Take(js_page_folder()); }
std::string DecimalSeparator() { return Take(js_decimal_separator()); }
void SetBusy(bool busy) { js_set_busy(busy); }
// Asks the page's script afresh on each call; no flag is kept on this side.
bool InputWaiting() { return js_waiting() != 0; }

} // namespace Dom
