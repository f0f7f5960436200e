#pragma once

// Rules both windows follow alike, whatever toolkit draws them: where
// windows open, how labels and the spin field's arrows are laid out, what
// keys the team list and the push buttons take, when a stat field is
// entered or left, and which pixels a picture leaves out. Geometry is in
// screen pixels.

#include "form/TDropDownListRules.h"
#include "form/TMainFormLayout.h"
#include "form/TSpinArrowPress.h"

#include <cstdint>
#include <optional>
#include <utility>

struct TPoint {
    int X = 0;
    int Y = 0;

    friend constexpr bool operator==(const TPoint&, const TPoint&) = default;
};

// The room a window manager's frame takes round a window's client area.
struct TFrameMargins {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    friend constexpr bool operator==(const TFrameMargins&, const TFrameMargins&) = default;
};

// The outer corner, frame included, of a window `width`×`height` (frame
// included) centred on `desktop`, all monitors together.
constexpr TPoint CentredOnDesktop(const TBounds& desktop, int width, int height)
{
    return {desktop.Left + (desktop.Width - width) / 2, desktop.Top + (desktop.Height - height) / 2};
}

// The outer corner of the file dialog, `width`×`height` with its frame:
// horizontally centred on `monitor`, a third of the remaining height above it.
constexpr TPoint PlacedOnMonitor(const TBounds& monitor, int width, int height)
{
    return {monitor.Left + (monitor.Width - width) / 2, monitor.Top + (monitor.Height - height) / 3};
}

// The frame to place a window with: its own once the window manager has put
// it round the window, before that the main window's, which the same window
// manager drew.
constexpr TFrameMargins FrameToPlaceWith(const std::optional<TFrameMargins>& own, const TFrameMargins& mainWindow)
{
    return own ? *own : mainWindow;
}

// A label at its table place, grown to the right and down where its caption
// needs more room in the font found than the table's font took.
constexpr TBounds FittedLabel(const TBounds& area, int neededWidth, int neededHeight)
{
    return {area.Left, area.Top, neededWidth > area.Width ? neededWidth : area.Width,
        neededHeight > area.Height ? neededHeight : area.Height};
}

// The spin field's arrow pair stands at the right edge of the field's inner
// area (inside its frame), up above down, the up arrow taking the upper half
// rounded down; None is the text's area, left of the arrows.
constexpr TBounds ArrowArea(const TBounds& inner, int arrowWidth, TSpinArrowPress::TArrow arrow)
{
    const int upHeight = inner.Height / 2;
    const int arrowLeft = inner.Left + inner.Width - arrowWidth;
    switch (arrow) {
    case TSpinArrowPress::TArrow::Up:
        return {arrowLeft, inner.Top, arrowWidth, upHeight};
    case TSpinArrowPress::TArrow::Down:
        return {arrowLeft, inner.Top + upHeight, arrowWidth, inner.Height - upHeight};
    case TSpinArrowPress::TArrow::None:
        break;
    }
    return {inner.Left, inner.Top, inner.Width - arrowWidth, inner.Height};
}

// The arrow under the point, None off both.
constexpr TSpinArrowPress::TArrow ArrowAt(const TBounds& inner, int arrowWidth, TPoint point)
{
    for (const auto arrow : {TSpinArrowPress::TArrow::Up, TSpinArrowPress::TArrow::Down}) {
        const TBounds area = ArrowArea(inner, arrowWidth, arrow);
        if (point.X >= area.Left && point.X < area.Left + area.Width && point.Y >= area.Top
            && point.Y < area.Top + area.Height)
            return arrow;
    }
    return TSpinArrowPress::TArrow::None;
}

// A toolkit's codes for the keys the closed team list moves on.
struct TListKeyCodes {
    int Left;
    int Up;
    int Right;
    int Down;
    int Home;
    int End;
};

// Left and Up go to the previous item, Right and Down to the next, Home and
// End to the first and the last; any other key is none of the list's.
constexpr std::optional<TDropDownListRules::TKey> ListKey(int code, const TListKeyCodes& codes)
{
    using TKey = TDropDownListRules::TKey;
    if (code == codes.Left || code == codes.Up)
        return TKey::Previous;
    if (code == codes.Right || code == codes.Down)
        return TKey::Next;
    if (code == codes.Home)
        return TKey::First;
    if (code == codes.End)
        return TKey::Last;
    return std::nullopt;
}

// Enter clicks the focused push button, as Space does, once however long it
// is held; there is no default button.
constexpr bool EnterClicksButton(bool enter, bool autoRepeat)
{
    return enter && !autoRepeat;
}

// How the focus reached a stat field.
enum class TFieldEntry {
    Keyboard,      // Tab, Shift+Tab
    ArrowClick,    // a click on one of its arrows
    TextClick,     // a click into its text
    FocusReturned, // the window active again, a popup closed
};

// Entered other than by a click into its text, a field selects its whole
// text, so that typing replaces it; a returning focus finds it as it was.
constexpr bool SelectsAllOnEntry(TFieldEntry entry)
{
    return entry == TFieldEntry::Keyboard || entry == TFieldEntry::ArrowClick;
}

// Where the focus went from a stat field.
enum class TFieldExit {
    OtherControl, // another control of the main window
    OtherWindow,  // the error box, the file dialog, another program
    Popup,        // the field's own context menu
};

// Only another control of the window leaves the field (and brings its
// number into range).
constexpr bool LeavesField(TFieldExit exit)
{
    return exit == TFieldExit::OtherControl;
}

// The colour a picture's pixel is drawn in (0x00RRGGBB), none where it is
// left out: where, alpha aside, it is exactly the transparent colour.
constexpr std::optional<std::uint32_t> DrawnColour(std::uint32_t pixel, std::uint32_t transparent)
{
    const std::uint32_t colour = pixel & 0x00FFFFFFu;
    if (colour == (transparent & 0x00FFFFFFu))
        return std::nullopt;
    return colour;
}

// The file dialog's name box: empty on its first use, from then on the full
// path chosen last, which a cancelled use leaves as it was. `TPath` is the
// front end's text type.
template <typename TPath>
class TNameBoxStart {
public:
    const TPath& Text() const { return Last; }
    // A use confirmed with `path`.
    void Confirmed(TPath path) { Last = std::move(path); }

private:
    TPath Last{};
};
