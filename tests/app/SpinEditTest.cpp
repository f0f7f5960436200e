/*
 * Drives TSpinEdit through real key, mouse, input method and focus events and compares the text it
 * then shows. TFieldWindow puts the field between two line edits and hands it a TFakeRepeatTimer,
 * so holding an arrow is tested by moving a clock by hand; realTimerRepeats alone leaves the field
 * to its own timer. A window has to be shown and active before keys are sent, because they go to
 * the application's focus widget. Slots whose names end in _data fill the rows for the slot of the
 * same name without it.
 */
#include "app/TSpinEdit.h"
#include "app/TSpinEditRepeatTimer.h"
#include "tests/app/QtInput.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QStyle>
#include <QTest>

#include <chrono>

using namespace std::chrono_literals;

namespace {

// A one-shot timer and the clock the field goes by, both moved only by the
// test.
class TFakeRepeatTimer final : public TSpinEditRepeatTimer {
public:
    // Starting again while active simply moves the deadline, counted from the fake time and not
    // from the real clock.
    void start(std::chrono::milliseconds interval) override
    {
        Deadline = Now + interval;
        Active = true;
    }
    void stop() override { Active = false; }

    // The function returned reads Now through this timer, so it shows each advance at once and may
    // be called only while the timer lives.
    TFormClock clock()
    {
        return [this] { return std::chrono::steady_clock::time_point(Now); };
    }

    // Fires each deadline that falls within the span, at its own moment. With a restart of 100 ms
    // on each timeout, advance(300) fires three times, while advance(399) on a fresh start of 400
    // fires none. A handler that always restarted with 0 ms would never let the loop end.
    void advance(std::chrono::milliseconds by)
    {
        while (Active && by >= Deadline - Now) {
            by -= Deadline - Now;
            // Time stands at the deadline during the timeout, so a handler that reads the clock
            // sees the moment it was due.
            Now = Deadline;
            // Cleared before the signal, because the handler may call start; clearing it
            // afterwards would cancel that new start and end the repeat.
            Active = false;
            emit timeout();
        }
        // What is left of the span after the last timeout still passes.
        Now += by;
    }

private:
    std::chrono::milliseconds Now{100000};
    std::chrono::milliseconds Deadline{0};
    bool Active = false;
};

// A field at its window size between two line edits, so that the focus can
// enter and leave it; records key presses that escape to the window.
class TFieldWindow : public QWidget {
public:
    explicit TFieldWindow(bool fakeTimer = true)
    {
        // Before, Field and After are created in this order because Qt's default tab order follows
        // it; tabInto and the tests that leave by Tab depend on that. The window is their parent
        // and deletes them.
        Before = new QLineEdit(this);
        if (fakeTimer) {
            Timer = new TFakeRepeatTimer;
            // Field and test share one timer: the field starts it and the test moves it on. The
            // clock comes from the same object, so both agree on the time.
            Field = new TSpinEdit(Timer, Timer->clock(), this);
        } else {
            Field = new TSpinEdit(this);
        }
        After = new QLineEdit(this);
        Before->setGeometry(0, 0, 80, 22);
        Field->setGeometry(0, 30, 49, 22);
        After->setGeometry(0, 60, 80, 22);
        resize(100, 90);
    }

    // The middle of the arrow column, a quarter of the way down. In a field of 49 by 22 that is x
    // = 49 - 1 - 7 = 41 and y = 5; the down arrow has y = 16.
    QPoint upArrow() const { return {Field->width() - 1 - ArrowWidth / 2, Field->height() / 4}; }
    QPoint downArrow() const { return {Field->width() - 1 - ArrowWidth / 2, Field->height() * 3 / 4}; }
    QPoint textArea() const { return {4, Field->height() / 2}; }

    static constexpr int ArrowWidth = 15;

    QLineEdit* Before;
    TSpinEdit* Field;
    QLineEdit* After;
    // Stays null when the window is made with its real timer, so advance may be called only on a
    // window with the fake one.
    TFakeRepeatTimer* Timer = nullptr;
    QList<int> EscapedKeys;

protected:
    // Qt passes a key press that a widget ignores on to its parent, so whatever the field leaves
    // unhandled arrives here. Tests expect an empty list, which shows that the field kept refused
    // keys to itself.
    void keyPressEvent(QKeyEvent* event) override
    {
        // Lone modifier presses reach every parent; they are not typing.
        static const QList<int> modifierKeys{Qt::Key_Control, Qt::Key_Shift, Qt::Key_Alt, Qt::Key_Meta};
        if (!modifierKeys.contains(event->key()))
            EscapedKeys.append(event->key());
    }
};

QWidget* focused() { return QApplication::focusWidget(); }

// The focus is looked up once, so the whole list goes to the widget that had it at the start, even
// if an event in between moves the focus.
void typeIntoFocus(QTestEventList events) { events.simulate(focused()); }

// One step of holding an arrow and the text the field must show right after it. Msecs counts for
// Wait only; the helpers below set it to 0 for the others.
struct TRepeatStep {
    enum TKind { Wait, OffArrow, OntoOtherArrow, BackOnArrow, Release };
    TKind Kind;
    int Msecs;
    QString Expected;
};

TRepeatStep wait(int msecs, const QString& expected) { return {TRepeatStep::Wait, msecs, expected}; }
TRepeatStep off(const QString& expected) { return {TRepeatStep::OffArrow, 0, expected}; }
TRepeatStep ontoOther(const QString& expected) { return {TRepeatStep::OntoOtherArrow, 0, expected}; }
TRepeatStep back(const QString& expected) { return {TRepeatStep::BackOnArrow, 0, expected}; }
TRepeatStep release(const QString& expected) { return {TRepeatStep::Release, 0, expected}; }

enum class TFocusWay { Tab, Backtab, Code };

} // namespace

// Needed to carry the types in test table columns. The macro has to stand at global scope, hence
// after the unnamed namespace is closed.
Q_DECLARE_METATYPE(TRepeatStep)
Q_DECLARE_METATYPE(TFocusWay)

class SpinEditTest : public QObject {
    Q_OBJECT

private slots:
    void startsAtZero();
    void setTextKeepsTextAsGiven_data();
    void setTextKeepsTextAsGiven();
    void typingAndLeaving_data();
    void typingAndLeaving();
    void decimalSeparatorFollowsLocale_data();
    void decimalSeparatorFollowsLocale();
    void inputMethodTextIsFiltered_data();
    void inputMethodTextIsFiltered();
    void clickElsewhereCorrectsField();
    void popupDoesNotCorrectField();
    void stepByKeys_data();
    void stepByKeys();
    void stepByArrowClick_data();
    void stepByArrowClick();
    void arrowReleaseOffArrowDoesNotStep();
    void arrowsAreFifteenPixelsWide();
    void arrowClickFocusesFieldWithTextSelected();
    void arrowRepeat_data();
    void arrowRepeat();
    void realTimerRepeats();
    void focusFromOutsideSelectsAll_data();
    void focusFromOutsideSelectsAll();
    void clickIntoTextPlacesCaret_data();
    void clickIntoTextPlacesCaret();
    void tabOrderAddressesTheField();

private:
    static void stepCases();
    // Callers must check the result: in a window that is not active there is no focus widget to
    // type into.
    static bool showActive(QWidget& window) { window.show(); return QTest::qWaitForWindowActive(&window); }
    // Enters the field from outside by keyboard, which selects its text, so the first character
    // typed afterwards replaces it.
    static void tabInto(TFieldWindow& window)
    {
        window.Before->setFocus(Qt::OtherFocusReason);
        QTest::keyClick(focused(), Qt::Key_Tab);
    }
};

void SpinEditTest::startsAtZero()
{
    TSpinEdit field;
    QCOMPARE(field.text(), QStringLiteral("0"));
}

void SpinEditTest::setTextKeepsTextAsGiven_data()
{
    QTest::addColumn<QString>("text");
    // The field's limits, 0 and 255, are not applied to text set from code; correction waits until
    // the user leaves the field or steps it.
    QTest::newRow("above maximum") << "300";
    QTest::newRow("below minimum") << "-5";
    QTest::newRow("leading zeros") << "007";
    QTest::newRow("hex with blank") << " $1F";
    QTest::newRow("not a number") << "abc";
    QTest::newRow("empty") << "";
}

void SpinEditTest::setTextKeepsTextAsGiven()
{
    QFETCH(QString, text);
    TSpinEdit field;
    field.setText(text);
    QCOMPARE(field.text(), text);
}

// The rows every front end's field is driven through, shared with the
// Windows window's tests.
void SpinEditTest::typingAndLeaving_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QTestEventList>("input");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("left");

    for (const TSpinFieldCase& c : SpinFieldCases()) {
        QTestEventList input;
        for (const TInputStep& step : c.Input)
            AddQtEvents(input, step);
        QTest::newRow(c.Name) << QString::fromStdString(c.Clipboard) << input << QString::fromStdString(c.Shown)
                              << QString::fromStdString(c.Left);
    }
}

void SpinEditTest::typingAndLeaving()
{
    QFETCH(QString, clipboard);
    QFETCH(QTestEventList, input);
    QFETCH(QString, shown);
    QFETCH(QString, left);

    TFieldWindow window;
    QVERIFY(showActive(window));
    // Set before the input runs, as a paste among the steps reads it.
    QApplication::clipboard()->setText(clipboard);
    tabInto(window);
    QVERIFY(window.Field->hasFocus());

    typeIntoFocus(input);
    // Checked while the field still has the focus: this is the text as typed, before leaving
    // corrects it.
    QCOMPARE(window.Field->text(), shown);
    // Has to come before the Tab below, so that the list covers only the keys of the row.
    QCOMPARE(window.EscapedKeys, QList<int>());

    QTest::keyClick(focused(), Qt::Key_Tab);
    QVERIFY(window.After->hasFocus());
    QCOMPARE(window.Field->text(), left);
}

void SpinEditTest::decimalSeparatorFollowsLocale_data()
{
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QString>("accepted");
    QTest::addColumn<QString>("refused");
    QTest::newRow("German comma") << QLocale(QLocale::German, QLocale::Germany) << "," << ".";
    QTest::newRow("English point") << QLocale(QLocale::English, QLocale::UnitedStates) << "." << ",";
}

void SpinEditTest::decimalSeparatorFollowsLocale()
{
    QFETCH(QLocale, locale);
    QFETCH(QString, accepted);
    QFETCH(QString, refused);

    const QLocale saved;
    // Set before the window is made, so the field is built under the locale being tested.
    QLocale::setDefault(locale);
    TFieldWindow window;
    QVERIFY(showActive(window));
    tabInto(window);
    // In the German row this types "1.2,5": the point is refused and the comma kept, which leaves
    // "12,5".
    QTest::keyClicks(focused(), "1" + refused + "2" + accepted + "5");
    // Put back ahead of the comparisons, since a failing QCOMPARE returns at once and would leave
    // the locale to the tests that follow.
    QLocale::setDefault(saved);

    const QString number = "12" + accepted + "5";
    QCOMPARE(window.Field->text(), number);
    QTest::keyClick(focused(), Qt::Key_Tab);
    // Leaving the field neither rounds nor clears a fraction.
    QCOMPARE(window.Field->text(), number);
}

void SpinEditTest::inputMethodTextIsFiltered_data()
{
    QTest::addColumn<QString>("commit");
    QTest::addColumn<QString>("expected");
    QTest::newRow("digits committed") << "12" << "12";
    QTest::newRow("letter refused") << "a" << "0";
    // A commit is taken or refused as a whole; the digit is not picked out of "1a", and the old
    // "0" stays.
    QTest::newRow("digit with letter refused") << "1a" << "0";
    QTest::newRow("committed tab refused") << "\t" << "0";
}

void SpinEditTest::inputMethodTextIsFiltered()
{
    QFETCH(QString, commit);
    QFETCH(QString, expected);

    TFieldWindow window;
    QVERIFY(showActive(window));
    tabInto(window);
    QInputMethodEvent event;
    event.setCommitString(commit);
    // Committed text comes without key events, so a filter on key presses alone would miss it.
    QApplication::sendEvent(focused(), &event);
    QCOMPARE(window.Field->text(), expected);
}

void SpinEditTest::clickElsewhereCorrectsField()
{
    TFieldWindow window;
    QVERIFY(showActive(window));
    tabInto(window);
    QTest::keyClicks(focused(), "300");
    // The click goes to a widget that takes the focus, so this is leaving by mouse; 300 comes down
    // to 255 as it does with Tab.
    QTest::mouseClick(window.After, Qt::LeftButton);
    QVERIFY(window.After->hasFocus());
    QCOMPARE(window.Field->text(), QStringLiteral("255"));
}

void SpinEditTest::popupDoesNotCorrectField()
{
    TFieldWindow window;
    QVERIFY(showActive(window));
    tabInto(window);
    QTest::keyClicks(focused(), "300");

    // As the edit menu does: it takes the focus for a while, the field stays entered.
    QMenu menu;
    menu.addAction(QStringLiteral("Paste"));
    menu.popup(window.Field->mapToGlobal(window.textArea()));
    QVERIFY(QTest::qWaitForWindowExposed(&menu));
    QCOMPARE(QApplication::activePopupWidget(), &menu);
    QCOMPARE(window.Field->text(), QStringLiteral("300"));
    menu.close();
    // The focus comes back through the event loop some time after the menu closes, so this has to
    // wait for it.
    QTRY_VERIFY(window.Field->hasFocus());
    QCOMPARE(window.Field->text(), QStringLiteral("300"));

    // Shows that the correction was only put off: really leaving the field still brings 300 down
    // to 255.
    QTest::keyClick(focused(), Qt::Key_Tab);
    QCOMPARE(window.Field->text(), QStringLiteral("255"));
}

// The stepping rules have their own table; these show the keys and the
// arrows reach them.
void SpinEditTest::stepCases()
{
    // Both stepping tests share these rows; direction is 1 for up and -1 for down. At 255 and 0 a
    // step changes nothing and does not wrap round.
    QTest::addColumn<QString>("before");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QString>("after");
    QTest::newRow("up") << "7" << 1 << "8";
    QTest::newRow("down") << "7" << -1 << "6";
    QTest::newRow("up at maximum") << "255" << 1 << "255";
    QTest::newRow("down at minimum") << "0" << -1 << "0";
}

void SpinEditTest::stepByKeys_data() { stepCases(); }

void SpinEditTest::stepByKeys()
{
    QFETCH(QString, before);
    QFETCH(int, direction);
    QFETCH(QString, after);

    TFieldWindow window;
    QVERIFY(showActive(window));
    window.Field->setText(before);
    tabInto(window);
    QTest::keyClick(focused(), direction > 0 ? Qt::Key_Up : Qt::Key_Down);
    QCOMPARE(window.Field->text(), after);
    // At a limit too, an arrow key belongs to the field and must not reach the window.
    QCOMPARE(window.EscapedKeys, QList<int>());
}

void SpinEditTest::stepByArrowClick_data() { stepCases(); }

void SpinEditTest::stepByArrowClick()
{
    QFETCH(QString, before);
    QFETCH(int, direction);
    QFETCH(QString, after);

    TFieldWindow window;
    QVERIFY(showActive(window));
    window.Field->setText(before);
    const QPoint arrow = direction > 0 ? window.upArrow() : window.downArrow();

    QTest::mousePress(window.Field, Qt::LeftButton, {}, arrow);
    // The press itself does not step; on a short click the step comes with the release.
    QCOMPARE(window.Field->text(), before);
    QTest::mouseRelease(window.Field, Qt::LeftButton, {}, arrow);
    QCOMPARE(window.Field->text(), after);
}

void SpinEditTest::arrowReleaseOffArrowDoesNotStep()
{
    TFieldWindow window;
    QVERIFY(showActive(window));
    window.Before->setFocus();
    window.Field->setText("123");

    QTest::mousePress(window.Field, Qt::LeftButton, {}, window.upArrow());
    // Ends on the other arrow and not on empty ground, so it also shows that the release does not
    // step down instead.
    QTest::mouseMove(window.Field, window.downArrow());
    QTest::mouseRelease(window.Field, Qt::LeftButton, {}, window.downArrow());
    QCOMPARE(window.Field->text(), QStringLiteral("123"));

    // The press alone entered the field with its text selected.
    QVERIFY(window.Field->hasFocus());
    // Typing replaces a selection, so a lone "9" proves that all of "123" was selected; otherwise
    // digits of it would remain.
    QTest::keyClicks(focused(), "9");
    QCOMPARE(window.Field->text(), QStringLiteral("9"));
}

void SpinEditTest::arrowsAreFifteenPixelsWide()
{
    TFieldWindow window;
    QVERIFY(showActive(window));
    const int frame = window.Field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // First column of the arrows. With a frame of 1 in a field 49 wide they cover columns 33 to
    // 47, fifteen in all.
    const int arrowsLeft = window.Field->width() - frame - TFieldWindow::ArrowWidth;
    const int y = window.upArrow().y();

    // One column to the left must do nothing; the first and the last column of the arrows must
    // each step once, which pins both edges.
    QTest::mouseClick(window.Field, Qt::LeftButton, {}, QPoint(arrowsLeft - 1, y));
    QCOMPARE(window.Field->text(), QStringLiteral("0"));
    QTest::mouseClick(window.Field, Qt::LeftButton, {}, QPoint(arrowsLeft, y));
    QCOMPARE(window.Field->text(), QStringLiteral("1"));
    QTest::mouseClick(window.Field, Qt::LeftButton, {}, QPoint(window.Field->width() - frame - 1, y));
    QCOMPARE(window.Field->text(), QStringLiteral("2"));
}

void SpinEditTest::arrowClickFocusesFieldWithTextSelected()
{
    TFieldWindow window;
    QVERIFY(showActive(window));
    window.Before->setFocus();
    window.Field->setText("300");

    QTest::mousePress(window.Field, Qt::LeftButton, {}, window.downArrow());
    QVERIFY(window.Field->hasFocus());
    QTest::mouseRelease(window.Field, Qt::LeftButton, {}, window.downArrow());
    // A step down from 300 ends at 255 and not at 299, so the limit applies to the result of a
    // step as well.
    QCOMPARE(window.Field->text(), QStringLiteral("255"));

    QTest::keyClicks(focused(), "9");
    QCOMPARE(window.Field->text(), QStringLiteral("9"));
}

void SpinEditTest::arrowRepeat_data()
{
    QTest::addColumn<bool>("up");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QList<TRepeatStep>>("steps");

    QTest::newRow("click shorter than the first delay")
        << true << "10" << QList{wait(399, "10"), release("11"), wait(1000, "11")};
    // Adds up to 400 ms for the first step and 500 for the second; wait(300) then brings three
    // more, 13 to 16. The release on the arrow adds one itself, and nothing follows it.
    QTest::newRow("hold steps at 400 ms then every 100 ms")
        << true << "10"
        << QList{wait(399, "10"), wait(1, "11"), wait(99, "11"), wait(1, "12"), wait(100, "13"), wait(300, "16"),
                 release("17"), wait(1000, "17")};
    // The 500 ms away from the arrow are not made up for on return; the next 100 ms give one step.
    QTest::newRow("pointer off the arrow pauses")
        << true << "10"
        << QList{wait(400, "11"), off("11"), wait(500, "11"), back("11"), wait(100, "12"), release("13")};
    QTest::newRow("pointer on the other arrow pauses")
        << true << "10" << QList{wait(400, "11"), ontoOther("11"), wait(300, "11"), back("11"), release("12")};
    QTest::newRow("release off the arrow adds nothing")
        << true << "10" << QList{wait(400, "11"), off("11"), release("11"), wait(500, "11")};
    // The first delay runs out while the pointer is away, so after the return a step is due in 100
    // ms and not in another 400.
    QTest::newRow("off before the first delay")
        << true << "10" << QList{off("10"), wait(1000, "10"), back("10"), wait(100, "11"), release("12")};
    QTest::newRow("down arrow repeats down")
        << false << "10" << QList{wait(400, "9"), wait(100, "8"), release("7")};
    // Time going on and the final release both leave the text at the limit.
    QTest::newRow("repeat holds at the maximum")
        << true << "254" << QList{wait(400, "255"), wait(200, "255"), release("255")};
    QTest::newRow("repeat holds at the minimum")
        << false << "1" << QList{wait(400, "0"), wait(200, "0"), release("0")};
}

void SpinEditTest::arrowRepeat()
{
    QFETCH(bool, up);
    QFETCH(QString, before);
    QFETCH(QList<TRepeatStep>, steps);

    TFieldWindow window;
    QVERIFY(showActive(window));
    window.Field->setText(before);
    const QPoint arrow = up ? window.upArrow() : window.downArrow();
    const QPoint otherArrow = up ? window.downArrow() : window.upArrow();
    // Remembers where the last move ended, so that a release happens there and not always on the
    // arrow.
    QPoint pointer = arrow;

    QTest::mousePress(window.Field, Qt::LeftButton, {}, arrow);
    QCOMPARE(window.Field->text(), before);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        const TRepeatStep& step = steps[i];
        switch (step.Kind) {
        case TRepeatStep::Wait:
            window.Timer->advance(std::chrono::milliseconds(step.Msecs));
            break;
        case TRepeatStep::OffArrow:
            pointer = window.textArea();
            QTest::mouseMove(window.Field, pointer);
            break;
        case TRepeatStep::OntoOtherArrow:
            pointer = otherArrow;
            QTest::mouseMove(window.Field, pointer);
            break;
        case TRepeatStep::BackOnArrow:
            pointer = arrow;
            QTest::mouseMove(window.Field, pointer);
            break;
        case TRepeatStep::Release:
            QTest::mouseRelease(window.Field, Qt::LeftButton, {}, pointer);
            break;
        }
        // Names the step by its index, since one row checks many. The two texts go into a single
        // arg call, so a percent sign in one is not taken for a place to fill.
        QVERIFY2(window.Field->text() == step.Expected,
                 qPrintable(QStringLiteral("step %1: got \"%2\", expected \"%3\"")
                                .arg(i)
                                .arg(window.Field->text(), step.Expected)));
    }
}

void SpinEditTest::realTimerRepeats()
{
    TFieldWindow window(false);
    QVERIFY(showActive(window));
    QTest::mousePress(window.Field, Qt::LeftButton, {}, window.upArrow());
    QCOMPARE(window.Field->text(), QStringLiteral("0"));
    // The bound is far above the first delay, so a slow machine does not fail the test.
    QTRY_COMPARE_WITH_TIMEOUT(window.Field->text(), QStringLiteral("1"), 3000);
    // Moving off the arrow pauses the repeat, so the text read next cannot change before the
    // release, which adds nothing there either.
    QTest::mouseMove(window.Field, window.textArea());
    const QString held = window.Field->text();
    QTest::mouseRelease(window.Field, Qt::LeftButton, {}, window.textArea());
    QCOMPARE(window.Field->text(), held);
}

void SpinEditTest::focusFromOutsideSelectsAll_data()
{
    QTest::addColumn<TFocusWay>("way");
    QTest::newRow("Tab") << TFocusWay::Tab;
    QTest::newRow("Backtab") << TFocusWay::Backtab;
    QTest::newRow("focus from code") << TFocusWay::Code;
}

void SpinEditTest::focusFromOutsideSelectsAll()
{
    QFETCH(TFocusWay, way);

    TFieldWindow window;
    QVERIFY(showActive(window));
    window.Field->setText("123");
    switch (way) {
    case TFocusWay::Tab:
        window.Before->setFocus();
        QTest::keyClick(focused(), Qt::Key_Tab);
        break;
    case TFocusWay::Backtab:
        window.After->setFocus();
        // Backtab is sent with Shift, as a keyboard does for Shift+Tab.
        QTest::keyClick(focused(), Qt::Key_Backtab, Qt::ShiftModifier);
        break;
    case TFocusWay::Code:
        window.Field->setFocus();
        break;
    }
    QVERIFY(window.Field->hasFocus());
    // A single "7" is left only if the whole of "123" was selected; a bare caret would give four
    // digits.
    QTest::keyClicks(focused(), "7");
    QCOMPARE(window.Field->text(), QStringLiteral("7"));
}

void SpinEditTest::clickIntoTextPlacesCaret_data()
{
    QTest::addColumn<bool>("atStart");
    QTest::addColumn<QString>("expected");
    // Unlike an arrow click or a Tab, a click into the text must not select it, so all three old
    // digits stay and the "7" shows where the caret went.
    QTest::newRow("left of the text") << true << "7123";
    QTest::newRow("right of the text") << false << "1237";
}

void SpinEditTest::clickIntoTextPlacesCaret()
{
    QFETCH(bool, atStart);
    QFETCH(QString, expected);

    TFieldWindow window;
    QVERIFY(showActive(window));
    window.Field->setText("123");
    window.Before->setFocus();
    const int frame = window.Field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int y = window.Field->height() / 2;
    // Just left of the arrows is past the end of "123".
    const QPoint pos = atStart ? QPoint(frame, y)
                               : QPoint(window.Field->width() - frame - TFieldWindow::ArrowWidth - 2, y);
    // QTest delivers a click to the widget it is given, so the inner widget under the point is
    // looked up first and the point is turned into its coordinates.
    QWidget* target = window.Field->childAt(pos);
    QVERIFY(target);
    QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(window.Field, pos));
    QVERIFY(window.Field->hasFocus());
    QTest::keyClicks(focused(), "7");
    QCOMPARE(window.Field->text(), expected);
}

void SpinEditTest::tabOrderAddressesTheField()
{
    // Made first, so that by default the field would come first in tab order.
    QWidget window;
    auto* field = new TSpinEdit(&window);
    auto* first = new QLineEdit(&window);
    auto* last = new QLineEdit(&window);
    field->setGeometry(0, 30, 49, 22);
    last->setGeometry(0, 60, 80, 22);
    field->setText("42");
    // Both calls name the field itself and not its inner editor. They are made in the order of the
    // chain: first, field, last.
    QWidget::setTabOrder(first, field);
    QWidget::setTabOrder(field, last);
    QVERIFY(showActive(window));

    first->setFocus();
    QTest::keyClick(focused(), Qt::Key_Tab);
    QVERIFY(field->hasFocus());
    QTest::keyClicks(focused(), "7");
    QCOMPARE(field->text(), QStringLiteral("7"));
    // One Tab must be enough to leave; a second stop inside the field would keep the focus from
    // reaching last.
    QTest::keyClick(focused(), Qt::Key_Tab);
    QVERIFY(last->hasFocus());
}

// Supplies a main that creates the QApplication, which the widgets and the clipboard need before
// any test runs.
QTEST_MAIN(SpinEditTest)
#include "SpinEditTest.moc"
