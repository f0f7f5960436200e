/*
 * Drives the team drop-down list with simulated keys and pointer moves, and checks which item it
 * shows and which selections it announces. Each selection test fills a list through setUp(), which
 * also swaps the list's clock for a counter and records what the list showed whenever it emitted
 * selected(). The tests then compare the recorded indices, in order, with the expected ones, so a
 * missing, repeated or early announcement fails. The last two tests look at row height and
 * keyboard focus only.
 */
#include "app/TDropDownList.h"
#include "form/TMainFormLayout.h"
#include "stats/TeamTable.h"
#include "tests/app/QtInput.h"

#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QTest>
#include <QTestEventList>
#include <QVBoxLayout>

namespace {

// Built from the constexpr TeamNames, so it does not depend on the order in which other files
// initialise their globals. A string_view need not end in a NUL, hence the explicit size.
const QStringList Teams = [] {
    QStringList names;
    for (const std::string_view name : TeamNames)
        names << QString::fromUtf8(name.data(), qsizetype(name.size()));
    return names;
}();

// What the list showed at the moment it emitted selected().
struct TSelection {
    // The signal's argument. The two members below are read from the list itself inside the slot,
    // so they show whether the list had already changed when it announced the change.
    int Index;
    int CurrentIndex;
    QString CurrentText;
};

} // namespace

// Now and Selections are shared by the tests, so setUp() resets both before a test relies on them.
class DropDownListTest : public QObject {
    Q_OBJECT

private:
    qint64 Now = 0;
    QList<TSelection> Selections;

    // Not a hook of Qt Test: each test that needs it calls it with its own list.
    void setUp(TDropDownList& list, int startIndex)
    {
        list.setItems(TeamNames);
        list.setCurrentIndex(startIndex);
        Now = 100000;
        // The clock reads Now at each call, so a test lets time pass by adding to Now, without
        // waiting.
        list.setClock([this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(Now)); });
        Selections.clear();
        // Connected after the start index is set, so that preparing the list records nothing.
        connect(&list, &TDropDownList::selected, this, [this, &list](int index) {
            Selections.append({index, list.currentIndex(), list.currentText()});
        });
    }

    void verifySelectionsWereCurrent()
    {
        for (const TSelection& s : std::as_const(Selections)) {
            QCOMPARE(s.CurrentIndex, s.Index);
            QCOMPARE(s.CurrentText, Teams.at(s.Index));
        }
    }

private slots:
    // The rows every front end's list is driven through, shared with the
    // Windows window's tests.
    void closedListKeys_data()
    {
        // The row carries an index rather than the case itself, so TTeamListCase need not be known
        // to Qt's meta-type system.
        QTest::addColumn<int>("caseIndex");
        const std::vector<TTeamListCase>& cases = TeamListCases();
        for (std::size_t i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].Name) << int(i);
    }

    void closedListKeys()
    {
        QFETCH(int, caseIndex);
        const TTeamListCase& c = TeamListCases()[std::size_t(caseIndex)];

        TDropDownList list;
        setUp(list, c.Start);
        for (const TInputStep& step : c.Input) {
            if (step.Kind == TInputStep::TKind::Pause) {
                // Moves the clock past the type-ahead interval, so the next letter starts a new
                // search instead of extending the last one.
                Now += TDropDownListRules::TypeAheadInterval.count() + 100;
                continue;
            }
            QTestEventList events;
            AddQtEvents(events, step);
            events.simulate(&list);
        }

        QCOMPARE(list.currentIndex(), c.Shown);
        QCOMPARE(list.currentText(), Teams.at(c.Shown));
        // Runs holds each announced index in order; a key that changes nothing must add no entry,
        // which the final index alone would not show.
        QList<int> runs;
        for (const TSelection& s : std::as_const(Selections))
            runs << s.Index;
        QCOMPARE(runs, QList<int>(c.Runs.begin(), c.Runs.end()));
        verifySelectionsWereCurrent();
    }

    // Keys in the dropped-down list: each move picks its item at once, as a
    // Windows list does; closing it picks nothing more.
    void openList_data()
    {
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<QTestEventList>("keys");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<QList<int>>("expectedSelections");
        QTest::addColumn<bool>("stillOpen");

        // The modifiers apply to each key in the list.
        const auto keys = [](std::initializer_list<Qt::Key> list, Qt::KeyboardModifiers modifiers = {}) {
            QTestEventList events;
            for (Qt::Key key : list)
                events.addKeyClick(key, modifiers);
            return events;
        };
        QTest::newRow("Down Down picks at each move")
            << 0 << keys({Qt::Key_Down, Qt::Key_Down}) << "Reihou" << QList<int>{1, 2} << true;
        QTest::newRow("Up picks the one before") << 3 << keys({Qt::Key_Up}) << "Reihou" << QList<int>{2} << true;
        // Starts and ends on index 2, so only the recorded 3 and 2 show that both keys moved.
        QTest::newRow("Right and Left step like Down and Up")
            << 2 << keys({Qt::Key_Right, Qt::Key_Left}) << "Reihou" << QList<int>{3, 2} << true;
        QTest::newRow("End then Home") << 1 << keys({Qt::Key_End, Qt::Key_Home}) << "Nekketsu" << QList<int>{4, 0}
                                       << true;
        QTest::newRow("Up on the first item runs nothing") << 0 << keys({Qt::Key_Up}) << "Nekketsu" << QList<int>{}
                                                           << true;
        QTest::newRow("Down on the last item runs nothing")
            << 4 << keys({Qt::Key_Down}) << "Oklahoma" << QList<int>{} << true;
        QTest::newRow("Return after moves only closes")
            << 0 << keys({Qt::Key_Down, Qt::Key_Down, Qt::Key_Return}) << "Reihou" << QList<int>{1, 2} << false;
        QTest::newRow("Return without a move only closes")
            << 3 << keys({Qt::Key_Return}) << "Rengou" << QList<int>{} << false;
        QTest::newRow("F4 after a move only closes")
            << 0 << keys({Qt::Key_Down, Qt::Key_F4}) << "Hanazono" << QList<int>{1} << false;
        // A plain Down from index 2 would pick 3; with Alt the item stays.
        QTest::newRow("Alt+Down only closes") << 2 << keys({Qt::Key_Down}, Qt::AltModifier) << "Reihou"
                                              << QList<int>{} << false;
        // Escape does not go back to index 0, where the list was opened: Down had already picked
        // 1.
        QTest::newRow("Escape keeps the item picked")
            << 0 << keys({Qt::Key_Down, Qt::Key_Escape}) << "Hanazono" << QList<int>{1} << false;
    }

    void openList()
    {
        QFETCH(int, startIndex);
        QFETCH(QTestEventList, keys);
        QFETCH(QString, expectedText);
        QFETCH(QList<int>, expectedSelections);
        QFETCH(bool, stillOpen);

        QWidget window;
        TDropDownList list(&window);
        setUp(list, startIndex);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        // Opened by a call and not by a key, so the keys under test are the only input.
        list.showPopup();
        QAbstractItemView* view = list.view();
        QTRY_VERIFY(view->isVisible());
        keys.simulate(view);

        // Retried, because the popup may need the event loop to run before it has closed.
        QTRY_COMPARE(view->isVisible(), stillOpen);
        QCOMPARE(list.currentText(), expectedText);
        QList<int> indices;
        for (const TSelection& s : std::as_const(Selections))
            indices << s.Index;
        QCOMPARE(indices, expectedSelections);
        verifySelectionsWereCurrent();
        // While the popup is open, its highlighted row has to follow the item picked.
        if (stillOpen)
            QCOMPARE(view->currentIndex().row(), list.currentIndex());
    }

    // An item that the pointer highlights is picked by Return, and the keys
    // move on from it.
    void openListHighlightedByThePointer()
    {
        QWidget window;
        TDropDownList list(&window);
        setUp(list, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QAbstractItemView* view = list.view();
        // Both keys start from item 0 with the pointer on row 3. Down must give 4, not 1, and
        // Return must give 3.
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Return}) {
            Selections.clear();
            list.showPopup();
            QTRY_VERIFY(view->isVisible());
            const QRect row = view->visualRect(list.model()->index(3, 0));
            // Sent straight to the viewport, so the real pointer stays where it is. The row's
            // rectangle is already in viewport coordinates; only the global position needs
            // mapping.
            QMouseEvent move(QEvent::MouseMove, row.center(), view->viewport()->mapToGlobal(row.center()),
                Qt::NoButton, Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(view->viewport(), &move);
            QCOMPARE(view->currentIndex().row(), 3);
            QCOMPARE(list.currentIndex(), 0); // the pointer alone picks nothing
            QTest::keyClick(view, key);
            const int expected = key == Qt::Key_Down ? 4 : 3;
            QCOMPARE(list.currentIndex(), expected);
            QCOMPARE(Selections.size(), 1);
            QCOMPARE(Selections.at(0).Index, expected);
            verifySelectionsWereCurrent();
            list.hidePopup();
            QTRY_VERIFY(!view->isVisible());
            // The second round needs item 0 again, or Return on row 3 could not be told from an
            // item already picked.
            list.setCurrentIndex(0);
        }
    }

    void popupRowsAreItemHigh()
    {
        TDropDownList list;
        setUp(list, 0);
        // Row 0 exists only because setUp() has filled the list.
        QCOMPARE(list.view()->sizeHintForRow(0), ListItemHeight);
    }

    void takesFocusByTab()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        // Created after the line edit, since Qt's default tab order follows the order of creation.
        auto* list = new TDropDownList(&window);
        layout->addWidget(before);
        layout->addWidget(list);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));

        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(list->hasFocus());
    }
};

QTEST_MAIN(DropDownListTest)
#include "DropDownListTest.moc"
