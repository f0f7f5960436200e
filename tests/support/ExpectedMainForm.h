#pragma once

// The main window as it must be, written out once for every test that checks
// the window's table or a window built from it.

#include "form/TMainFormLayout.h"

#include <array>
#include <ostream>

struct TExpectedControl {
    const char* Name;
    TControlKind Kind;
    const char* Parent; // empty: the window
    TBounds Bounds;
    const char* Caption; // a list's: its item shown at start
    bool Enabled;
    int TabOrder;
};

// Table rows are named by the control.
inline void PrintTo(const TExpectedControl& control, std::ostream* out) { *out << control.Name; }

inline constexpr TExpectedControl ExpectedControls[] = {
    {"ActionsGroupBox", TControlKind::GroupBox, "", {8, 192, 337, 97}, "Actions", true, 0},
    {"TeamSelectLabel", TControlKind::Label, "ActionsGroupBox", {8, 16, 63, 13}, "Team Select:", true, -1},
    {"TeamSelect", TControlKind::DropDownList, "ActionsGroupBox", {8, 32, 321, 21}, "Nekketsu", false, 0},
    {"LoadRomButton", TControlKind::PushButton, "ActionsGroupBox", {8, 64, 153, 25}, "Load Rom", true, 1},
    {"SaveCurrentButton", TControlKind::PushButton, "ActionsGroupBox", {168, 64, 161, 25}, "Save Current", false, 2},
    {"StatsGroupBox", TControlKind::GroupBox, "", {8, 8, 337, 169}, "Stats", true, 1},
    {"LabelHP", TControlKind::Label, "StatsGroupBox", {10, 48, 15, 13}, "HP", true, -1},
    {"LabelPower", TControlKind::Label, "StatsGroupBox", {10, 80, 30, 13}, "Power", true, -1},
    {"LabelSpeed", TControlKind::Label, "StatsGroupBox", {10, 112, 31, 13}, "Speed", true, -1},
    {"LabelDefence", TControlKind::Label, "StatsGroupBox", {10, 144, 41, 13}, "Defence", true, -1},
    {"TeamAvatarsImage", TControlKind::Picture, "StatsGroupBox", {56, 16, 272, 16}, "", true, -1},
};

// Stat field n stands in column (n-1) div 4 and row (n-1) mod 4 of the
// Stats box, shows "0" and is disabled at start.
inline constexpr int ExpectedFieldCount = 20;
inline constexpr int ExpectedFieldColumnLefts[] = {56, 112, 168, 224, 280};
inline constexpr int ExpectedFieldRowTops[] = {40, 72, 104, 136};
inline constexpr int ExpectedFieldWidth = 49;
inline constexpr int ExpectedFieldHeight = 22;

constexpr TBounds ExpectedFieldBounds(int number)
{
    return {ExpectedFieldColumnLefts[(number - 1) / 4], ExpectedFieldRowTops[(number - 1) % 4], ExpectedFieldWidth,
        ExpectedFieldHeight};
}

inline constexpr std::array<const char*, 5> ExpectedTeamNames = {
    "Nekketsu", "Hanazono", "Reihou", "Rengou", "Oklahoma"};

inline constexpr const char* ExpectedWindowName = "MainForm";
inline constexpr const char* ExpectedWindowCaption = "Tarnwick Editor";
inline constexpr int ExpectedClientWidth = 353;
inline constexpr int ExpectedClientHeight = 298;
