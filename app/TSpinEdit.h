#pragma once

#include <QWidget>

#include <chrono>

class QLineEdit;
class TSpinEditRepeatTimer;

// Numeric spin field for one stat: a free text with up/down arrows that
// step a whole number within 0..255. Only stepping and leaving the field
// touch the text; typing is filtered, pasting is not.
class TSpinEdit : public QWidget {
    Q_OBJECT
public:
    static constexpr int MinValue = 0;
    static constexpr int MaxValue = 255;
    static constexpr int Increment = 1;
    static constexpr int ButtonWidth = 15;
    static constexpr std::chrono::milliseconds InitialRepeatDelay{400};
    static constexpr std::chrono::milliseconds RepeatInterval{100};

    explicit TSpinEdit(QWidget* parent = nullptr);
    // Takes ownership of repeatTimer.
    explicit TSpinEdit(TSpinEditRepeatTimer* repeatTimer, QWidget* parent = nullptr);

    QString text() const;
    void setText(const QString& text);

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
    enum class TArrow { None, Up, Down };

    bool filterKeyPress(QKeyEvent* event);
    bool filterInputMethod(QInputMethodEvent* event);
    void clampOnLeave();
    void stepBy(int delta);
    void repeatTick();
    void cancelPress();

    int frameWidth() const;
    QRect arrowRect(TArrow arrow) const;
    TArrow arrowAt(const QPoint& pos) const;

    QLineEdit* Editor;
    TSpinEditRepeatTimer* RepeatTimer;
    TArrow PressedArrow = TArrow::None;
    bool PointerOnArrow = false;
    bool Repeating = false;
};
