#pragma once

// What a stat field and the team list do with the user's keys, one table
// for the controls of every front end: each front end's driver sends the
// steps as its toolkit's own input and compares what its control shows.

#include <ostream>
#include <string>
#include <vector>

enum class TInputKey { Tab, Return, KeypadEnter, Backspace, Delete, Home, End, Left, Right, Up, Down, SelectAll, Cut, Paste };

struct TInputStep {
    enum class TKind { Type, Press, Pause };
    TKind Kind;
    // Type: UTF-8 text, one key per character.
    std::string Text;
    TInputKey Key = TInputKey::Tab;
};

inline TInputStep Typed(std::string text) { return {TInputStep::TKind::Type, std::move(text)}; }
inline TInputStep Pressed(TInputKey key) { return {TInputStep::TKind::Press, {}, key}; }
// Longer than the list's type-ahead interval.
inline TInputStep Paused() { return {TInputStep::TKind::Pause, {}}; }

// Into a field whose text "0" is selected, entered by Tab.
struct TSpinFieldCase {
    const char* Name;
    // What Paste puts in.
    std::string Clipboard;
    std::vector<TInputStep> Input;
    // The field's text after the input, and once Tab has left the field.
    std::string Shown;
    std::string Left;
};

// Rows are named by their description, never by their texts.
inline void PrintTo(const TSpinFieldCase& c, std::ostream* out) { *out << c.Name; }

inline const std::vector<TSpinFieldCase>& SpinFieldCases()
{
    using enum TInputKey;
    static const std::string longPaste(40000, '7');
    static const std::vector<TSpinFieldCase> cases = {
        {"digits replace the selected text", "", {Typed("42")}, "42", "42"},
        {"above maximum clamps on leaving", "", {Typed("300")}, "300", "255"},
        {"below minimum clamps on leaving", "", {Typed("-5")}, "-5", "0"},
        {"cleared stays empty", "", {Pressed(Backspace)}, "", ""},
        {"beyond 32 bits stays", "", {Typed("4294967296")}, "4294967296", "4294967296"},
        {"leading zeros kept", "", {Typed("007")}, "007", "007"},
        {"letter refused", "", {Typed("1a2")}, "12", "12"},
        {"blank refused", "", {Typed("1 2")}, "12", "12"},
        {"dollar and hex digit refused", "", {Typed("$1F")}, "1", "1"},
        {"hex prefixes refused", "", {Typed("x1X")}, "1", "1"},
        {"letters blanks and hex prefixes refused", "", {Typed("1 $x2aX")}, "12", "12"},
        {"Return refused", "", {Typed("12"), Pressed(Return)}, "12", "12"},
        {"keypad Enter refused", "", {Typed("12"), Pressed(KeypadEnter)}, "12", "12"},
        {"Return alone changes nothing", "", {Pressed(Return)}, "0", "0"},
        {"Home and Delete edit", "", {Typed("123"), Pressed(Home), Pressed(Delete)}, "23", "23"},
        {"Left moves the caret", "", {Typed("13"), Pressed(Left), Typed("2")}, "123", "123"},
        {"select all then type", "", {Typed("12"), Pressed(SelectAll), Typed("7")}, "7", "7"},
        {"cut empties the field", "", {Typed("12"), Pressed(SelectAll), Pressed(Cut)}, "", ""},
        {"pasted hex with blank kept", " $1F", {Pressed(Paste)}, " $1F", " $1F"},
        {"pasted hex above maximum clamps", "$1FF", {Pressed(Paste)}, "$1FF", "255"},
        {"paste after typing", "x", {Typed("5"), Pressed(Paste)}, "5x", "5x"},
        {"40,000 pasted digits kept whole", longPaste, {Pressed(Paste)}, longPaste, longPaste},
        {"Up on empty gives one", "", {Pressed(Backspace), Pressed(Up)}, "1", "1"},
        {"Up holds at the maximum", "", {Typed("255"), Pressed(Up)}, "255", "255"},
        {"Up above the maximum clamps", "", {Typed("300"), Pressed(Up)}, "255", "255"},
        {"Down from a non-number gives zero", "", {Typed("-"), Pressed(Down)}, "0", "0"},
        {"Down steps", "", {Typed("10"), Pressed(Down), Pressed(Down)}, "8", "8"},
    };
    return cases;
}

// Into the closed team list, which has the focus; items as the team table's.
struct TTeamListCase {
    const char* Name;
    int Start;
    std::vector<TInputStep> Input;
    // The item selected after the input.
    int Shown;
    // The items the list's selection event ran for, in order.
    std::vector<int> Runs;
    // The outcome needs each step's letters to come within the type-ahead
    // interval of each other.
    bool QuickLetters = false;
};

inline void PrintTo(const TTeamListCase& c, std::ostream* out) { *out << c.Name; }

inline const std::vector<TTeamListCase>& TeamListCases()
{
    using enum TInputKey;
    constexpr int Nekketsu = 0, Hanazono = 1, Reihou = 2, Rengou = 3, Oklahoma = 4;
    static const std::vector<TTeamListCase> cases = {
        {"o selects Oklahoma", Nekketsu, {Typed("o")}, Oklahoma, {Oklahoma}},
        {"h selects Hanazono", Nekketsu, {Typed("h")}, Hanazono, {Hanazono}},
        {"capital letter ignores case", Nekketsu, {Typed("O")}, Oklahoma, {Oklahoma}},
        // Letters that must come within the interval of each other start on
        // the item the first one picks, so that no run of the selection event
        // (a load from disk, slow on a busy machine) falls between them.
        {"r e n fast select Rengou", Reihou, {Typed("ren")}, Rengou, {Rengou}, true},
        {"r, pause, r stays on Reihou quietly", Nekketsu, {Typed("r"), Paused(), Typed("r")}, Reihou, {Reihou}},
        {"pause starts the prefix afresh", Reihou, {Typed("re"), Paused(), Typed("n")}, Nekketsu, {Nekketsu}},
        {"typing the current item runs nothing", Nekketsu, {Typed("nek")}, Nekketsu, {}},
        {"letter matching nothing", Nekketsu, {Typed("x")}, Nekketsu, {}},
        {"unmatched letter after a match keeps it", Nekketsu, {Typed("rx")}, Reihou, {Reihou}},
        // "rr" begins no name, so the second r goes to the list's own search,
        // which moves on to the next item beginning with r.
        {"r r fast falls back to the list's search", Reihou, {Typed("rr")}, Rengou, {Rengou}, true},
        {"Down", Nekketsu, {Pressed(Down)}, Hanazono, {Hanazono}},
        {"Up", Oklahoma, {Pressed(Up)}, Rengou, {Rengou}},
        {"End", Hanazono, {Pressed(End)}, Oklahoma, {Oklahoma}},
        {"Home", Rengou, {Pressed(Home)}, Nekketsu, {Nekketsu}},
        {"Right steps down", Nekketsu, {Pressed(Right)}, Hanazono, {Hanazono}},
        {"Left steps up", Oklahoma, {Pressed(Left)}, Rengou, {Rengou}},
        {"Up on the first item", Nekketsu, {Pressed(Up)}, Nekketsu, {}},
        {"Down on the last item", Oklahoma, {Pressed(Down)}, Oklahoma, {}},
        {"Left on the first item", Nekketsu, {Pressed(Left)}, Nekketsu, {}},
        {"Right on the last item", Oklahoma, {Pressed(Right)}, Oklahoma, {}},
        {"all four arrows and Home End in a row", Nekketsu,
            {Pressed(Down), Pressed(Right), Pressed(Left), Pressed(Up), Pressed(End), Pressed(Home)}, Nekketsu,
            {Hanazono, Reihou, Hanazono, Nekketsu, Oklahoma, Nekketsu}},
    };
    return cases;
}
