#pragma once

#include "form/TSpinArrowPress.h"
#include "form/WindowRules.h"

#include <string>

// One stat field of the page: its text box and arrow pair, with the events
// the page hands it. What a key, leaving or an arrow does is TSpinFieldRules'
// and TSpinArrowPress' business; this class only applies it to the page.
class TSpinEdit {
public:
    using TArrow = TSpinArrowPress::TArrow;

    // The decimal separator of the reader's language, as UTF-8.
    TSpinEdit(int number, const std::string& decimalSeparator);
    ~TSpinEdit();
    TSpinEdit(const TSpinEdit&) = delete;
    TSpinEdit& operator=(const TSpinEdit&) = delete;

    std::string Text() const;
    void SetText(const std::string& text);
    void SetEnabled(bool enabled);

    // Up/Down while the field has the focus.
    void Step(int delta);
    bool AcceptsTyping(const std::string& typed) const;
    bool AcceptsCommit(const std::string& committed) const;
    // The text changed by typing, pasting or cutting.
    void Changed();
    void Entered(TFieldEntry entry);
    void Left(TFieldExit exit);

    bool ArrowPress(TArrow arrow);
    void ArrowMove(TArrow arrow);
    void ArrowRelease(TArrow arrow);
    void ArrowCancel();

private:
    static void RepeatTimer(void* field);
    void ArmTimer();
    void StopTimer();
    void ShowArrows();

    std::string BoxId;
    std::string TextId;
    std::u32string DecimalSeparator;
    TSpinArrowPress Press;
    long TimerId = 0;
};
