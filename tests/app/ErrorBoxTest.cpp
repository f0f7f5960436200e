/*
 * Checks the box that reports a failure and the wrapper that turns exceptions from a handler into
 * such boxes. A modal box blocks the test until it is closed, so a timer-driven watcher is made
 * before the call that may open one. Its timer runs in the box's own event loop, copies what the
 * box shows into a record and presses OK. Control then returns to the test, which compares the
 * records.
 */
#include "error/TEditorError.h"
#include "app/TErrorBox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <new>
#include <stdexcept>

using namespace std::string_literals;

namespace {

// What an error box showed, read while it was open.
struct TSeenBox {
    QString Title;
    QString Text;
    QString InformativeText;
    // The starting values of Icon, Format, Modality and HasParent differ from what the test
    // expects, so a property that was not recorded cannot pass by chance.
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    Qt::TextFormat Format = Qt::AutoText;
    Qt::WindowModality Modality = Qt::NonModal;
    bool HasParent = true;
    QList<QMessageBox::StandardButton> Buttons;
    QString Copied; // the clipboard after Ctrl+C on the box
};

// Watches for modal message boxes, records each one and presses its OK.
class TBoxCloser : public QObject {
public:
    QList<TSeenBox> Seen;

    TBoxCloser()
    {
        connect(&Timer, &QTimer::timeout, this, [this] { check(); });
        Timer.start(10);
    }

private:
    // Records and closes a box in the same call, so one box gives one record. A tick that finds no
    // visible message box does nothing.
    void check()
    {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        TSeenBox seen;
        seen.Title = box->windowTitle();
        seen.Text = box->text();
        seen.InformativeText = box->informativeText();
        seen.Icon = box->icon();
        seen.Format = box->textFormat();
        seen.Modality = box->windowModality();
        seen.HasParent = box->parentWidget() != nullptr;
        const auto buttons = box->buttons();
        for (QAbstractButton* button : buttons)
            seen.Buttons.append(box->standardButton(button));
        // Cleared first, so text left from an earlier copy cannot pass for the box's own.
        QGuiApplication::clipboard()->clear();
        QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
        seen.Copied = QGuiApplication::clipboard()->text();
        Seen.append(seen);
        // A box without OK is rejected instead, so the test goes on to its comparisons and does
        // not wait for ever.
        if (QAbstractButton* ok = box->button(QMessageBox::Ok))
            QTest::mouseClick(ok, Qt::LeftButton);
        else
            box->reject();
    }

    QTimer Timer;
};

enum class TThrown { Nothing, EditorError, EditorErrorWithNul, OtherError, OutOfMemory };

} // namespace

class ErrorBoxTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QGuiApplication::setApplicationDisplayName(QStringLiteral("Tarnwick Editor")); }

    void showsModalCriticalBox()
    {
        TBoxCloser closer;
        // The text has markup but no full stop: the box must show the tags as they are and add the
        // ".".
        ShowErrorBox("Bad <b>value</b>");

        QCOMPARE(closer.Seen.size(), 1);
        const TSeenBox& seen = closer.Seen.first();
        QCOMPARE(seen.Title, QStringLiteral("Tarnwick Editor"));
        QCOMPARE(seen.Text, QStringLiteral("Bad <b>value</b>."));
        QVERIFY(seen.InformativeText.isEmpty());
        QCOMPARE(seen.Icon, QMessageBox::Critical);
        QCOMPARE(seen.Format, Qt::PlainText);
        QCOMPARE(seen.Modality, Qt::ApplicationModal);
        QVERIFY(!seen.HasParent);
        QCOMPARE(seen.Buttons, QList<QMessageBox::StandardButton>{QMessageBox::Ok});
        // Ctrl+C copies the box as text, as on Windows.
        QCOMPARE(seen.Copied,
            QStringLiteral("---------------------------\nTarnwick Editor\n---------------------------\n"
                           "Bad <b>value</b>.\n---------------------------\nOK\n---------------------------\n"));
    }

    void focusReturnsAfterTheBox()
    {
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* first = new QLineEdit(&window);
        auto* second = new QLineEdit(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // The second field is used because the first could get the focus merely by coming first in
        // the tab order.
        second->setFocus();
        QTRY_VERIFY(second->hasFocus());

        TBoxCloser closer;
        ShowErrorBox("Stream read error");

        QCOMPARE(closer.Seen.size(), 1);
        // Waited for, since the window may become active again only some time after the box has
        // closed.
        QTRY_VERIFY(second->hasFocus());
    }

    void handlerFailuresAreShown_data()
    {
        QTest::addColumn<int>("thrown");
        QTest::addColumn<QStringList>("expectedTexts");

        QTest::newRow("nothing thrown, no box") << int(TThrown::Nothing) << QStringList{};
        QTest::newRow("editor error") << int(TThrown::EditorError) << QStringList{"File not found."};
        // A pasted field text can hold a NUL; the message goes on past it.
        QTest::newRow("editor error with a NUL")
            << int(TThrown::EditorErrorWithNul)
            << QStringList{QString::fromStdString("'12\0ab' is not a valid integer value."s)};
        QTest::newRow("other standard error") << int(TThrown::OtherError) << QStringList{"vector::_M_range_check."};
        // What bad_alloc's what() says is up to the library, so a fixed wording is expected here.
        QTest::newRow("out of memory") << int(TThrown::OutOfMemory) << QStringList{"Out of memory."};
    }

    void handlerFailuresAreShown()
    {
        QFETCH(int, thrown);
        QFETCH(QStringList, expectedTexts);

        TBoxCloser closer;
        // Tells a handler that threw nothing from one that was not called at all, as neither opens
        // a box.
        bool ran = false;
        bool escaped = false;
        try {
            RunHandler([&] {
                ran = true;
                switch (TThrown(thrown)) {
                case TThrown::Nothing: break;
                case TThrown::EditorError: throw TEditorError("File not found");
                case TThrown::EditorErrorWithNul:
                    // The s suffix keeps the whole length; as a plain C string the text would end
                    // at the NUL, after "'12".
                    throw TEditorError("'12\0ab' is not a valid integer value"s);
                case TThrown::OtherError: throw std::out_of_range("vector::_M_range_check");
                case TThrown::OutOfMemory: throw std::bad_alloc();
                }
            });
        } catch (...) {
            escaped = true;
        }
        // Let the closer's timer look once more for a box that should not be there.
        QTest::qWait(30);

        QVERIFY(ran);
        QVERIFY(!escaped);
        QStringList texts;
        for (const TSeenBox& seen : std::as_const(closer.Seen))
            texts.append(seen.Text);
        QCOMPARE(texts, expectedTexts);
    }
};

QTEST_MAIN(ErrorBoxTest)
#include "ErrorBoxTest.moc"
