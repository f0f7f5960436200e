/*
 * Sends simulated keys to a real TDropDownList and checks which item ends up current and how often
 * selected() was emitted. Each test builds its own list; where signals are counted, setUp fills
 * it, gives it a clock that the test moves by hand, and records every signal. The pauses between
 * typed letters are therefore exact and cost no waiting. Now and Selections belong to the test
 * object and outlive a row, so setUp has to run before the first key.
 */
#include "ExpectedMainForm.h"
#include "TDropDownList.h"
#include "TMainFormLayout.h"

#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

namespace {

// Filled before main runs, which is possible because string lists need no application object. The
// names come from ExpectedTeamNames, while the list under test is given TeamNames.
const QStringList Teams = [] {
    QStringList names;
    for (const char* name : ExpectedTeamNames)
        names << QString::fromLatin1(name);
    return names;
}();

// What the list showed at the moment it emitted selected().
struct TSelection {
    int Index;
    // Read from the list while the signal is being delivered, so a signal sent before the list has
    // changed would show the old item here.
    int CurrentIndex;
    QString CurrentText;
};

} // namespace

class DropDownListTest : public QObject {
    Q_OBJECT

private:
    qint64 Now = 0;
    QList<TSelection> Selections;

    // The items go in before the index, which needs them to exist. The recorder is connected last,
    // so choosing the start item is not counted as a selection.
    void setUp(TDropDownList& list, int startIndex)
    {
        list.setItems(TeamNames);
        list.setCurrentIndex(startIndex);
        Now = 100000;
        // The lambda reads Now on every call, so adding to Now is all it takes to let time pass.
        list.setClock([this] { return std::chrono::steady_clock::time_point(std::chrono::milliseconds(Now)); });
        Selections.clear();
        connect(&list, &TDropDownList::selected, this, [this, &list](int index) {
            Selections.append({index, list.currentIndex(), list.currentText()});
        });
    }

    // A failing QCOMPARE returns from this helper only and not from the test that called it, which
    // is why the tests call it last.
    void verifySelectionsWereCurrent()
    {
        for (const TSelection& s : std::as_const(Selections)) {
            QCOMPARE(s.CurrentIndex, s.Index);
            QCOMPARE(s.CurrentText, Teams.at(s.Index));
        }
    }

private slots:
    void typeAhead_data()
    {
        QTest::addColumn<QString>("letters");
        // Milliseconds the clock moves before each letter.
        QTest::addColumn<QList<int>>("gaps");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<int>("expectedSignals");

        QTest::newRow("o selects Oklahoma") << "o" << QList<int>{0} << "Oklahoma" << 1;
        QTest::newRow("h selects Hanazono") << "h" << QList<int>{0} << "Hanazono" << 1;
        QTest::newRow("capital letter ignores case") << "O" << QList<int>{0} << "Oklahoma" << 1;
        // "r" selects Reihou, "re" still fits it and emits nothing, and "ren" moves on to Rengou:
        // two signals for three letters.
        QTest::newRow("r e n fast select Rengou") << "ren" << QList<int>{0, 100, 100} << "Rengou" << 2;
        // After 600 ms the second r starts a new search. It finds Reihou again, which is already
        // current, so no signal follows.
        QTest::newRow("r, pause, r stays on Reihou quietly") << "rr" << QList<int>{0, 600} << "Reihou" << 1;
        // The three letters span 800 ms in all, which shows that the pause is measured from the
        // previous letter and not from the first.
        QTest::newRow("400 ms apart still extends") << "ren" << QList<int>{0, 400, 400} << "Rengou" << 2;
        QTest::newRow("499 ms apart still extends") << "ren" << QList<int>{0, 499, 499} << "Rengou" << 2;
        // The n stands alone after 500 ms and selects Nekketsu. With the row above, this fixes the
        // limit: 499 extends, 500 does not.
        QTest::newRow("500 ms apart starts afresh") << "ren" << QList<int>{0, 100, 500} << "Nekketsu" << 2;
        QTest::newRow("typing the current item emits nothing") << "nek" << QList<int>{0, 50, 50} << "Nekketsu" << 0;
        QTest::newRow("letter matching nothing") << "x" << QList<int>{0} << "Nekketsu" << 0;
        QTest::newRow("unmatched letter after a match keeps it") << "rx" << QList<int>{0, 100} << "Reihou" << 1;
        // "rr" begins no name, so the second r goes to the list's own search,
        // which moves on to the next item beginning with r.
        QTest::newRow("r r fast falls back to the list's search") << "rr" << QList<int>{0, 100} << "Rengou" << 2;
    }

    void typeAhead()
    {
        QFETCH(QString, letters);
        QFETCH(QList<int>, gaps);
        QFETCH(QString, expectedText);
        QFETCH(int, expectedSignals);

        TDropDownList list;
        setUp(list, 0);
        for (int i = 0; i < letters.size(); ++i) {
            // The clock moves before the key, so each gap is the time since the previous letter.
            // There must be one gap for every letter.
            Now += gaps.at(i);
            QTest::keyClick(&list, letters.at(i).toLatin1());
        }

        QCOMPARE(list.currentText(), expectedText);
        QCOMPARE(Selections.size(), expectedSignals);
        verifySelectionsWereCurrent();
    }

    void arrowKeys_data()
    {
        QTest::addColumn<int>("startIndex");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expectedText");
        QTest::addColumn<int>("expectedSignals");

        QTest::newRow("Down") << 0 << int(Qt::Key_Down) << "Hanazono" << 1;
        QTest::newRow("Up") << 4 << int(Qt::Key_Up) << "Rengou" << 1;
        QTest::newRow("End") << 1 << int(Qt::Key_End) << "Oklahoma" << 1;
        QTest::newRow("Home") << 3 << int(Qt::Key_Home) << "Nekketsu" << 1;
        // The ends do not wrap round, and a key that changes nothing emits nothing.
        QTest::newRow("Up on the first item") << 0 << int(Qt::Key_Up) << "Nekketsu" << 0;
        QTest::newRow("Down on the last item") << 4 << int(Qt::Key_Down) << "Oklahoma" << 0;
        QTest::newRow("Right steps down") << 0 << int(Qt::Key_Right) << "Hanazono" << 1;
        QTest::newRow("Left steps up") << 4 << int(Qt::Key_Left) << "Rengou" << 1;
        QTest::newRow("Left on the first item") << 0 << int(Qt::Key_Left) << "Nekketsu" << 0;
        QTest::newRow("Right on the last item") << 4 << int(Qt::Key_Right) << "Oklahoma" << 0;
    }

    void arrowKeys()
    {
        QFETCH(int, startIndex);
        QFETCH(int, key);
        QFETCH(QString, expectedText);
        QFETCH(int, expectedSignals);

        TDropDownList list;
        setUp(list, startIndex);
        QTest::keyClick(&list, Qt::Key(key));

        QCOMPARE(list.currentText(), expectedText);
        QCOMPARE(Selections.size(), expectedSignals);
        verifySelectionsWereCurrent();
    }

    void popupPick()
    {
        QWidget window;
        TDropDownList list(&window);
        setUp(list, 0);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        list.showPopup();
        QAbstractItemView* view = list.view();
        QTRY_VERIFY(view->isVisible());
        // Two steps from Nekketsu reach Reihou. They only move the highlight in the popup; Return
        // makes the choice, hence the single signal below.
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Down);
        QTest::keyClick(view, Qt::Key_Return);

        QTRY_VERIFY(!view->isVisible());
        QCOMPARE(list.currentText(), QStringLiteral("Reihou"));
        QCOMPARE(Selections.size(), 1);
        verifySelectionsWereCurrent();
    }

    void popupRowsAreItemHigh()
    {
        TDropDownList list;
        setUp(list, 0);
        // The height is asked of the popup's view, which can answer without being shown.
        QCOMPARE(list.view()->sizeHintForRow(0), ListItemHeight);
    }

    void takesFocusByTab()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* before = new QLineEdit(&window);
        auto* list = new TDropDownList(&window);
        layout->addWidget(before);
        layout->addWidget(list);
        window.show();
        // A widget has focus only while its window is active, so being exposed would not be enough
        // here.
        QVERIFY(QTest::qWaitForWindowActive(&window));

        // The edit was created before the list, and Qt's default tab order follows creation, so
        // one Tab from here should reach the list.
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(list->hasFocus());
    }
};

QTEST_MAIN(DropDownListTest)
#include "DropDownListTest.moc"
