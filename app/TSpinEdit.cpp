/*
 * Joins a frameless line edit and two self-painted arrows into one number field. Keys, input
 * method text and focus changes meant for the line edit pass through eventFilter first, which
 * steps, refuses or lets them on. Mouse events on the arrows go to Press, which holds the state of
 * the current press and says when to step; the repeat timer is started or stopped from its
 * answers. Steps from keys, clicks and repeats all end in stepBy, while the text rules themselves
 * lie in TSpinFieldRules.
 */
#include "app/TSpinEdit.h"

#include "form/TMainFormLayout.h"
#include "app/TSpinEditRepeatTimer.h"
#include "form/TSpinFieldRules.h"
#include "form/WindowRules.h"

#include <QApplication>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QTimer>

#include <limits>
#include <utility>

namespace {

class TQtRepeatTimer final : public TSpinEditRepeatTimer {
public:
    explicit TQtRepeatTimer(QObject* parent = nullptr) : TSpinEditRepeatTimer(parent)
    {
        // 400 ms and 100 ms are felt by the user; a coarse timer would drift by 5%.
        Timer.setTimerType(Qt::PreciseTimer);
        // One timeout per start: repeatTick asks Press for the next delay each time, so the first
        // wait can be longer than the later ones.
        Timer.setSingleShot(true);
        connect(&Timer, &QTimer::timeout, this, &TSpinEditRepeatTimer::timeout);
    }

    void start(std::chrono::milliseconds interval) override { Timer.start(interval); }
    void stop() override { Timer.stop(); }

private:
    QTimer Timer;
};

// What QLineEdit would insert as text; everything else (navigation, editing
// keys, Ctrl shortcuts, control characters) passes through unfiltered.
bool isTypedCharacter(const QKeyEvent& event)
{
    const QString text = event.text();
    if (text.isEmpty())
        return false;
    const QChar first = text.front();
    if (first.category() == QChar::Other_Format)
        return true;
    // Compared as a whole, not bit by bit: Ctrl+Alt, which some layouts send for AltGr characters,
    // still counts as typing.
    const Qt::KeyboardModifiers modifiers = event.modifiers();
    if (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return false;
    // Keys such as Backspace carry a control character as their text and must reach the line edit.
    return first.category() != QChar::Other_Control;
}

bool isAcceptedTyping(const QString& text)
{
    // UTF-32 keeps a character beyond the 16-bit range in one piece. The decimal point is read
    // anew on each call, so a changed default locale takes effect at once.
    return TSpinFieldRules::AcceptsTyping(text.toStdU32String(), QLocale().decimalPoint().toStdU32String());
}

// A click on an arrow moves the focus in with OtherFocusReason; window
// activation and closing popups give the focus back.
TFieldEntry EntryOf(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::MouseFocusReason:
        return TFieldEntry::TextClick;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
        return TFieldEntry::FocusReturned;
    default:
        return TFieldEntry::Keyboard;
    }
}

// Tab, a click elsewhere and a focus change made by code all count as going to another control.
TFieldExit ExitOf(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::ActiveWindowFocusReason:
        return TFieldExit::OtherWindow;
    case Qt::PopupFocusReason:
        return TFieldExit::Popup;
    default:
        return TFieldExit::OtherControl;
    }
}

TBounds BoundsOf(const QRect& rect)
{
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : TSpinEdit(new TQtRepeatTimer, SteadyFormClock(), parent) {}

// Takes ownership of the timer through setParent, so it must be heap-allocated and not be deleted
// by the caller.
TSpinEdit::TSpinEdit(TSpinEditRepeatTimer* repeatTimer, TFormClock clock, QWidget* parent)
    : QWidget(parent), Editor(new QLineEdit(this)), RepeatTimer(repeatTimer), Press(std::move(clock)),
      ArrowWidth(SpinField.ArrowWidth)
{
    RepeatTimer->setParent(this);
    connect(RepeatTimer, &TSpinEditRepeatTimer::timeout, this, &TSpinEdit::repeatTick);

    Editor->setFrame(false);
    // Pasted text is not filtered, nor cut short at the line edit's 32767.
    Editor->setMaxLength(std::numeric_limits<int>::max());
    Editor->setText(QString::number(SpinField.MinValue));
    // A file dragged onto a field is the window's to load, not text to insert.
    Editor->setAcceptDrops(false);
    Editor->installEventFilter(this);

    setFocusPolicy(Qt::StrongFocus);
    // Focus given to the field lands in the line edit, which is why focus is tested on Editor and
    // focus events are caught in its filter.
    setFocusProxy(Editor);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
}

QString TSpinEdit::text() const { return Editor->text(); }

// Neither filtered nor clamped: the rules apply to typing, to steps and on leaving the field.
void TSpinEdit::setText(const QString& text) { Editor->setText(text); }

void TSpinEdit::setArrowWidth(int pixels)
{
    ArrowWidth = pixels;
    // The field's own size may stay the same, and then no resizeEvent would lay out the line edit
    // again.
    Editor->setGeometry(arrowRect(TArrow::None));
    updateGeometry();
    update();
}

QSize TSpinEdit::sizeHint() const
{
    // The style may still change the font, which must be settled before the digits are measured.
    ensurePolished();
    const int frame = 2 * frameWidth();
    const QSize editor = Editor->sizeHint();
    const int digits = Editor->fontMetrics().horizontalAdvance(QStringLiteral("0000"));
    // Room for four digits: with digits 28 wide, arrows 16 and a frame of 2, the width is 28 + 16
    // + 4 = 48.
    return {digits + ArrowWidth + frame, editor.height() + frame};
}

QSize TSpinEdit::minimumSizeHint() const
{
    const QSize hint = sizeHint();
    return {ArrowWidth + 2 * frameWidth() + Editor->minimumSizeHint().width(), hint.height()};
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != Editor)
        return QWidget::eventFilter(watched, event);

    switch (event->type()) {
    case QEvent::KeyPress:
        return filterKeyPress(static_cast<QKeyEvent*>(event));
    case QEvent::InputMethod:
        return filterInputMethod(static_cast<QInputMethodEvent*>(event));
    case QEvent::FocusIn:
        if (SelectsAllOnEntry(EntryOf(static_cast<QFocusEvent*>(event)->reason())))
            Editor->selectAll();
        // The focus event went to the line edit, but the frame that shows the focus is painted by
        // this widget.
        update();
        break;
    case QEvent::FocusOut:
        if (LeavesField(ExitOf(static_cast<QFocusEvent*>(event)->reason())))
            clampOnLeave();
        update();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

// Returns true when the key is used up here, false to let the line edit have it. Up and Down work
// with any modifiers and on auto-repeat, so a held key keeps stepping.
bool TSpinEdit::filterKeyPress(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        stepBy(SpinField.Increment);
        return true;
    case Qt::Key_Down:
        stepBy(-SpinField.Increment);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        QApplication::beep();
        // Enter stops here after the beep, so it reaches neither the line edit nor a parent.
        return true;
    default:
        break;
    }
    if (!isTypedCharacter(*event) || isAcceptedTyping(event->text()))
        return false;
    QApplication::beep();
    return true;
}

bool TSpinEdit::filterInputMethod(QInputMethodEvent* event)
{
    if (TSpinFieldRules::AcceptsCommit(
            event->commitString().toStdU32String(), QLocale().decimalPoint().toStdU32String()))
        return false;
    QApplication::beep();
    // Keep the composition state in step, only drop the refused text.
    QInputMethodEvent withoutCommit(event->preeditString(), event->attributes());
    // The copy passes through this same filter again, now with an empty commit string.
    // AcceptsCommit must therefore accept empty text, or this would recurse without end.
    QCoreApplication::sendEvent(Editor, &withoutCommit);
    return true;
}

void TSpinEdit::clampOnLeave()
{
    // Without a correction the text is not set again, which would lose the undo history and the
    // cursor position.
    if (const auto corrected = TSpinFieldRules::TextOnLeave(Editor->text().toStdString()))
        Editor->setText(QString::fromStdString(*corrected));
}

void TSpinEdit::stepBy(int delta)
{
    Editor->setText(QString::fromStdString(TSpinFieldRules::SteppedText(Editor->text().toStdString(), delta)));
    // Setting the text dropped the selection; selected again, the value is replaced by the next
    // digit typed.
    if (Editor->hasFocus())
        Editor->selectAll();
}

void TSpinEdit::repeatTick()
{
    // Press must take in this tick before armTimer asks it for the next delay.
    const int step = Press.Timer();
    armTimer();
    if (step != 0)
        stepBy(step);
}

void TSpinEdit::armTimer()
{
    if (const auto next = Press.NextTimer())
        RepeatTimer->start(*next);
    else
        RepeatTimer->stop();
}

// Ends a press without a step, for cases where the button's release may never arrive; a running
// timer would otherwise go on stepping.
void TSpinEdit::cancelPress()
{
    Press.Cancel();
    RepeatTimer->stop();
    update();
}

int TSpinEdit::frameWidth() const
{
    QStyleOptionFrame option;
    option.initFrom(this);
    return style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
}

QRect TSpinEdit::arrowRect(TArrow arrow) const
{
    const int frame = frameWidth();
    const TBounds area = ::ArrowArea(BoundsOf(rect().adjusted(frame, frame, -frame, -frame)), ArrowWidth, arrow);
    // Areas are computed left to right and mirrored for right-to-left layouts: in a field 100
    // wide, an arrow at x 82, 16 wide, moves to x 2. TArrow::None gives the line edit's area.
    return QStyle::visualRect(layoutDirection(), rect(), QRect(area.Left, area.Top, area.Width, area.Height));
}

TSpinEdit::TArrow TSpinEdit::arrowAt(const QPoint& pos) const
{
    const int frame = frameWidth();
    // Undoes the mirroring of arrowRect, so that a click hits the arrow painted under it: at width
    // 100, x 5 becomes 94.
    const QPoint logical = QStyle::visualPos(layoutDirection(), rect(), pos);
    return ::ArrowAt(BoundsOf(rect().adjusted(frame, frame, -frame, -frame)), ArrowWidth, {logical.x(), logical.y()});
}

void TSpinEdit::paintEvent(QPaintEvent*)
{
    QPainter painter(this);

    QStyleOptionFrame frame;
    frame.initFrom(this);
    frame.lineWidth = frameWidth();
    frame.midLineWidth = 0;
    frame.state |= QStyle::State_Sunken;
    style()->drawPrimitive(QStyle::PE_PanelLineEdit, &frame, &painter, this);

    for (const TArrow arrow : {TArrow::Up, TArrow::Down}) {
        QStyleOptionButton button;
        button.initFrom(this);
        button.rect = arrowRect(arrow);
        // Focus and hover belong to the field as a whole and would otherwise show on both arrows.
        button.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        const bool down = Press.IsDown(arrow);
        button.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_PanelButtonBevel, &button, &painter, this);

        // Inside the button's bevel, as a spin box's arrows sit.
        QStyleOption indicator = button;
        indicator.rect.adjust(frameWidth(), frameWidth(), -frameWidth(), -frameWidth());
        if (down)
            indicator.rect.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &button, this),
                                     style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &button, this));
        style()->drawPrimitive(arrow == TArrow::Up ? QStyle::PE_IndicatorArrowUp : QStyle::PE_IndicatorArrowDown,
                               &indicator, &painter, this);
    }
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    Editor->setGeometry(arrowRect(TArrow::None));
    QWidget::resizeEvent(event);
}

void TSpinEdit::mousePressEvent(QMouseEvent* event)
{
    // Other buttons count as a press on no arrow.
    const TArrow arrow = event->button() == Qt::LeftButton ? arrowAt(event->position().toPoint()) : TArrow::None;
    if (!Press.Press(arrow)) {
        QWidget::mousePressEvent(event);
        return;
    }
    // This reason makes EntryOf treat the arrow click like keyboard entry, not like a click into
    // the text. No step is made yet: it comes from repeatTick or the release.
    if (!Editor->hasFocus())
        Editor->setFocus(Qt::OtherFocusReason);
    Editor->selectAll();
    armTimer();
    update();
}

void TSpinEdit::mouseMoveEvent(QMouseEvent* event)
{
    const TArrow pressed = Press.Pressed();
    if (pressed == TArrow::None) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const bool wasDown = Press.IsDown(pressed);
    Press.Move(arrowAt(event->position().toPoint()));
    // Repaints only when the pointer slides off the pressed arrow or back onto it, not on each
    // move.
    if (Press.IsDown(pressed) != wasDown)
        update();
}

void TSpinEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // Releasing another button leaves a running arrow press as it is.
    if (Press.Pressed() == TArrow::None || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const int step = Press.Release(arrowAt(event->position().toPoint()));
    // Stopped before the step, so no repeat can follow the release.
    RepeatTimer->stop();
    update();
    if (step != 0)
        stepBy(step);
}

void TSpinEdit::changeEvent(QEvent* event)
{
    // The event also comes on enabling, when there is nothing to cancel.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        cancelPress();
    QWidget::changeEvent(event);
}

void TSpinEdit::hideEvent(QHideEvent* event)
{
    cancelPress();
    QWidget::hideEvent(event);
}
