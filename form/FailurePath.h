#pragma once

#include "form/TMainFormLayout.h"

#include <functional>
#include <string>
#include <string_view>

// What the error box shows: the application's title over the failure's text
// (UTF-8, every byte counted).
struct TErrorBoxContent {
    std::string_view Caption = MainFormWindow.Caption;
    std::string Text;
};

// The box for a failure message, its text by ErrorBoxText.
TErrorBoxContent ErrorBoxFor(const std::string& message);

// The box for the failure being handled, of any type; only inside a catch
// block. A TEditorError shows its whole message, NULs included; no memory,
// "Out of memory"; another standard exception, what(); anything else,
// "Unknown error". Should even the message not fit in memory, the box says so.
TErrorBoxContent CurrentFailureBox() noexcept;

// Made before a caught failure is read, and kept until its box is closed: a
// front end's room for showing the box.
struct TNoRoomNeeded {};

// Runs an event handler, the one place failures stop: every failure that
// leaves it goes to `show` as the error box's content, none passed over.
template <typename TRoom = TNoRoomNeeded, typename TShow>
void RunEventHandler(const std::function<void()>& handler, const TShow& show)
{
    try {
        handler();
    } catch (...) {
        [[maybe_unused]] const TRoom room;
        show(CurrentFailureBox());
    }
}
