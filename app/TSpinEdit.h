#pragma once

#include "form/TFormClock.h"
#include "form/TSpinArrowPress.h"

#include <QWidget>

class QLineEdit;
class TSpinEditRepeatTimer;

// Numeric spin field for one stat: a free text with up/down arrows that
// step a whole number within the field's range. Only stepping and leaving
// the field touch the text; typing is filtered, pasting is not. What each of
// those does is TSpinFieldRules' and TSpinArrowPress' business; this class
// draws the field and hands them its events.
class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    explicit TSpinEdit(QWidget* parent = nullptr);
    // Takes ownership of repeatTimer; the arrow press goes by `clock`.
    TSpinEdit(TSpinEditRepeatTimer* repeatTimer, TFormClock clock, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);
    // The field's text box, which holds the focus for it.
    QLineEdit* editor() const { return Editor; }

    // The arrow pair's width in screen pixels; the window scales it with
    // everything else on a screen of another dpi.
    void setArrowWidth(int pixels);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    using TArrow = TSpinArrowPress::TArrow;

    bool filterKeyPress(QKeyEvent* event);
    bool filterInputMethod(QInputMethodEvent* event);
    void clampOnLeave();
    void stepBy(int delta);
    void repeatTick();
    void armTimer();
    void cancelPress();

    int frameWidth() const;
    QRect arrowRect(TArrow arrow) const;
    TArrow arrowAt(const QPoint& pos) const;

    QLineEdit* Editor;
    TSpinEditRepeatTimer* RepeatTimer;
    TSpinArrowPress Press;
    int ArrowWidth;
};
