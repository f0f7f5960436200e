/*
 * Builds the real TMainForm and checks its widgets against two sources: positions and captions
 * written out here, and the tables the program itself uses. Further tests cover label sizes,
 * fonts, the window's flags and icon, the state at start and the way Tab travels. Widgets are
 * looked up by object name, so renaming one breaks these tests even if nothing visible changes.
 * Every test makes a form of its own, and those that depend on focus show it and wait until it is
 * active.
 */
#include "TImageBox.h"
#include "TMainForm.h"
#include "TMainFormLayout.h"
#include "TSpinEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QtTest>

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this slot once, before any of the tests, so the display name is in place when
    // the first form is built.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick Editor")); }

    // Positions are relative to the parent named in the row, not to the window.
    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("parentName");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("caption");

        QTest::newRow("ActionsGroupBox") << "ActionsGroupBox" << "MainForm" << QRect(8, 192, 337, 97) << "Actions";
        QTest::newRow("TeamSelectLabel") << "TeamSelectLabel" << "ActionsGroupBox" << QRect(8, 16, 63, 13) << "Team Select:";
        // For the list the caption is the text of its current item, so this row also fixes which
        // team is chosen at start.
        QTest::newRow("TeamSelect") << "TeamSelect" << "ActionsGroupBox" << QRect(8, 32, 321, 21) << "Nekketsu";
        QTest::newRow("LoadRomButton") << "LoadRomButton" << "ActionsGroupBox" << QRect(8, 64, 153, 25) << "Load Rom";
        QTest::newRow("SaveCurrentButton") << "SaveCurrentButton" << "ActionsGroupBox" << QRect(168, 64, 161, 25)
                                           << "Save Current";
        QTest::newRow("StatsGroupBox") << "StatsGroupBox" << "MainForm" << QRect(8, 8, 337, 169) << "Stats";
        QTest::newRow("LabelHP") << "LabelHP" << "StatsGroupBox" << QRect(10, 48, 15, 13) << "HP";
        QTest::newRow("LabelPower") << "LabelPower" << "StatsGroupBox" << QRect(10, 80, 30, 13) << "Power";
        QTest::newRow("LabelSpeed") << "LabelSpeed" << "StatsGroupBox" << QRect(10, 112, 31, 13) << "Speed";
        QTest::newRow("LabelDefence") << "LabelDefence" << "StatsGroupBox" << QRect(10, 144, 41, 13) << "Defence";
        QTest::newRow("TeamAvatarsImage") << "TeamAvatarsImage" << "StatsGroupBox" << QRect(56, 16, 272, 16) << "";
        for (int n = 1; n <= 20; ++n) {
            // The fields run down the columns, four to each. Number 6 gives column 1 and row 1,
            // and so stands at 56 + 56 = 112 across and 40 + 32 = 72 down.
            const int column = (n - 1) / 4, row = (n - 1) % 4;
            const QString name = QStringLiteral("StatsEdit%1").arg(n);
            QTest::newRow(qPrintable(name)) << name << "StatsGroupBox"
                                            << QRect(56 + 56 * column, 40 + 32 * row, 49, 22) << "0";
        }
    }

    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QString, parentName);
        QFETCH(QRect, geometry);
        QFETCH(QString, caption);

        TMainForm form;
        auto* widget = form.findChild<QWidget*>(name);
        // Ends the row with the missing name in the message, before the pointer is used.
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->parentWidget()->objectName(), parentName);
        // A label may grow to fit its caption (labelsFitTheirCaptions).
        if (qobject_cast<QLabel*>(widget)) {
            // Growth may go only to the right and down, so the corner must match exactly.
            QCOMPARE(widget->pos(), geometry.topLeft());
            QVERIFY(widget->width() >= geometry.width());
            QVERIFY(widget->height() >= geometry.height());
        } else {
            QCOMPARE(widget->geometry(), geometry);
        }

        // Each kind of widget keeps its text under a different call. A widget that is none of
        // these leaves this empty, which is what the picture's row expects.
        QString shown;
        if (auto* box = qobject_cast<QGroupBox*>(widget))
            shown = box->title();
        else if (auto* label = qobject_cast<QLabel*>(widget))
            shown = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            shown = button->text();
        else if (auto* list = qobject_cast<QComboBox*>(widget))
            shown = list->currentText();
        else if (auto* field = qobject_cast<TSpinEdit*>(widget))
            shown = field->text();
        QCOMPARE(shown, caption);
    }

    // Every control of the window's table is built as the table has it, and
    // nothing else carries a name.
    void builtFromTheTable()
    {
        TMainForm form;
        // A string view need not end in a NUL, so its length is passed along.
        const auto text = [](std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); };
        QStringList named;
        for (QWidget* child : form.findChildren<QWidget*>()) {
            // Qt gives some of its own inner widgets names that begin with qt_; those are not the
            // form's controls and must not count as extra ones.
            if (!child->objectName().isEmpty() && !child->objectName().startsWith(u"qt_"))
                named << child->objectName();
        }
        for (const TControlSpec& control : MainFormControls) {
            const QString name = text(control.Name);
            // Found names are crossed off one by one. A control that was not built fails here, and
            // so does a table name used more often than there are widgets for it; what remains at
            // the end is a widget the table does not know.
            QVERIFY2(named.removeOne(name), qPrintable(name));
            auto* widget = form.findChild<QWidget*>(name);
            // An empty parent in the table means the window itself.
            const QString parent = control.Parent.empty() ? text(MainFormWindow.Name) : text(control.Parent);
            QCOMPARE(widget->parentWidget()->objectName(), parent);
            const QRect bounds(control.Bounds.Left, control.Bounds.Top, control.Bounds.Width, control.Bounds.Height);
            if (control.Kind == TControlKind::Label) {
                QCOMPARE(widget->pos(), bounds.topLeft());
                // True only if the label is at least as large as the table says in both
                // directions. For 15 by 13 in the table, a label of 17 by 13 expands to itself,
                // while one of 14 by 13 would expand to 15 by 13 and differ.
                QCOMPARE(widget->size(), widget->size().expandedTo(bounds.size()));
            } else {
                QCOMPARE(widget->geometry(), bounds);
            }
            QCOMPARE(widget->isEnabled(), control.Enabled);
            switch (control.Kind) {
            case TControlKind::GroupBox:
                QCOMPARE(qobject_cast<QGroupBox*>(widget)->title(), text(control.Caption));
                break;
            case TControlKind::Label:
                QCOMPARE(qobject_cast<QLabel*>(widget)->text(), text(control.Caption));
                break;
            case TControlKind::PushButton:
                QCOMPARE(qobject_cast<QAbstractButton*>(widget)->text(), text(control.Caption));
                break;
            case TControlKind::SpinField:
                QCOMPARE(qobject_cast<TSpinEdit*>(widget)->text(), text(control.Caption));
                break;
            // The items have to match in number, text and order, and the start selection comes
            // from the table too.
            case TControlKind::DropDownList: {
                auto* list = qobject_cast<QComboBox*>(widget);
                QCOMPARE(list->count(), qsizetype(control.Items.size()));
                for (std::size_t i = 0; i < control.Items.size(); ++i)
                    QCOMPARE(list->itemText(int(i)), text(control.Items[i]));
                QCOMPARE(list->currentIndex(), control.SelectedItem);
                break;
            }
            case TControlKind::Picture:
                QVERIFY(qobject_cast<TImageBox*>(widget));
                break;
            }
        }
        // Lists the leftover names in the message, so an unexpected widget can be found at once.
        QVERIFY2(named.isEmpty(), qPrintable(named.join(u' ')));
        QCOMPARE(form.size(), QSize(MainFormWindow.ClientWidth, MainFormWindow.ClientHeight));
        QCOMPARE(form.windowTitle(), text(MainFormWindow.Caption));

        // Tab runs through the table's sequence and round again.
        form.SetTeamSelectEnabled(true);
        form.SetSaveCurrentEnabled(true);
        for (int n = 1; n <= StatFieldCount; ++n)
            form.SetFieldEnabled(n, true);
        QWidget* start = form.findChild<QWidget*>(text(MainFormTabSequence.front()->Name));
        // Runs one step past the last entry. The remainder then turns the index back to 0, so the
        // final step checks that the sequence closes into a ring.
        for (std::size_t i = 1; i <= MainFormTabSequence.size(); ++i) {
            QWidget* next = start->nextInFocusChain();
            // The focus chain holds every widget of the window, including labels and the unnamed
            // inner parts of fields. Those that take no focus or carry no name of the form's own
            // are passed over until a real control comes.
            while (next->focusPolicy() == Qt::NoFocus || next->objectName().isEmpty()
                || next->objectName().startsWith(u"qt_"))
                next = next->nextInFocusChain();
            QCOMPARE(next->objectName(), text(MainFormTabSequence[i % MainFormTabSequence.size()]->Name));
            start = next;
        }
    }

    void labelsFitTheirCaptions_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("layoutSize");
        // These sizes repeat the ones in layout_data and have to be changed together with them.
        QTest::newRow("TeamSelectLabel") << "TeamSelectLabel" << QSize(63, 13);
        QTest::newRow("LabelHP") << "LabelHP" << QSize(15, 13);
        QTest::newRow("LabelPower") << "LabelPower" << QSize(30, 13);
        QTest::newRow("LabelSpeed") << "LabelSpeed" << QSize(31, 13);
        QTest::newRow("LabelDefence") << "LabelDefence" << QSize(41, 13);
    }

    // Every pixel of a caption lies inside its label; a label only grows
    // where its font needs more than the layout's size.
    void labelsFitTheirCaptions()
    {
        QFETCH(QString, name);
        QFETCH(QSize, layoutSize);

        TMainForm form;
        auto* label = form.findChild<QLabel*>(name);
        QVERIFY(label);
        // The label's own font is measured, since that decides how much room the caption needs on
        // the platform at hand.
        const QFontMetrics metrics(label->font());
        const QRect ink = metrics.boundingRect(label->text());
        const QRect area = label->contentsRect();
        // No frame or margin may take room away, or the whole label would not be there for the
        // text.
        QCOMPARE(area, label->rect());
        // A glyph can reach left of its starting point, and that part would be cut off at the
        // edge.
        QVERIFY2(ink.left() >= 0, qPrintable(QStringLiteral("ink starts at %1").arg(ink.left())));
        // The last glyph may reach beyond its advance, so the larger of both widths counts.
        // right() names the last column covered, hence the 1: ink up to column 16 needs 17 pixels,
        // even if the advance is 15.
        const int neededWidth = std::max(metrics.horizontalAdvance(label->text()), ink.right() + 1);
        QVERIFY2(neededWidth <= area.width(),
            qPrintable(QStringLiteral("%1 px of text in a %2 px label").arg(neededWidth).arg(area.width())));
        QVERIFY2(metrics.height() <= area.height(),
            qPrintable(QStringLiteral("%1 px high text in a %2 px label").arg(metrics.height()).arg(area.height())));
        // Not only large enough but exactly the larger of layout and need in each direction, so a
        // label that grows without cause fails as well.
        QCOMPARE(label->size(), layoutSize.expandedTo(QSize(neededWidth, metrics.height())));
    }

    // The dialog and the error box write in the window's family, whatever
    // the platform's default font would be.
    void dialogsShareTheWindowsFontFamily()
    {
        TMainForm form;
        // QFontInfo reports the family actually used after font matching, whereas the font itself
        // only tells what was asked for.
        const QString family = QFontInfo(form.font()).family();
        QCOMPARE(QFontInfo(QApplication::font()).family(), family);

        QFileDialog* dialog = form.OpenRomDialog();
        const QList<QWidget*> parts = dialog->findChildren<QWidget*>();
        // With no parts found, the loop below would pass without having compared anything.
        QVERIFY(!parts.isEmpty());
        for (QWidget* part : parts)
            QCOMPARE(QFontInfo(part->font()).family(), family);

        // The box has no parent and so takes its font from the application, not from the form. It
        // would miss a family set on the form alone.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Tarnwick Editor"), QStringLiteral("File not found."));
        for (QWidget* part : box.findChildren<QWidget*>())
            QCOMPARE(QFontInfo(part->font()).family(), family);
    }

    void window()
    {
        TMainForm form;
        QCOMPARE(form.objectName(), QStringLiteral("MainForm"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Tarnwick Editor"));
        QCOMPARE(form.size(), QSize(353, 298));
        // Smallest and largest size both equal the actual one, so the window cannot be resized;
        // the missing maximize button below goes with that.
        QCOMPARE(form.minimumSize(), QSize(353, 298));
        QCOMPARE(form.maximumSize(), QSize(353, 298));
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        // A size in pixels does not change with the screen's resolution, as one in points would,
        // and the layout's fixed positions rely on that.
        QCOMPARE(form.font().pixelSize(), 11);
        // The icon follows the first paint, for the window and every dialog.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // The icon arrives only while events are being handled, so the check is repeated for a
        // while instead of made once. The parentheses keep the macro from splitting the list at
        // its commas.
        QTRY_COMPARE(form.windowIcon().availableSizes(),
            (QList<QSize> {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)}));
        // Compared after the wait above, since the application's icon is the one that dialogs
        // without an icon of their own show.
        QCOMPARE(QApplication::windowIcon().availableSizes(), form.windowIcon().availableSizes());

        auto* list = form.findChild<QComboBox*>(QStringLiteral("TeamSelect"));
        QVERIFY(list);
        QCOMPARE(list->count(), 5);
        const QStringList items {"Nekketsu", "Hanazono", "Reihou", "Rengou", "Oklahoma"};
        for (int i = 0; i < items.size(); ++i)
            QCOMPARE(list->itemText(i), items[i]);
        QVERIFY(!list->isEditable());

        QFileDialog* dialog = form.OpenRomDialog();
        QCOMPARE(form.findChild<QFileDialog*>(QStringLiteral("OpenRom")), dialog);
        // A second call returns the same object, so the dialog is made once and kept. Looking it
        // up by name above also shows that it is owned by the form.
        QCOMPARE(form.OpenRomDialog(), dialog);
        QCOMPARE(dialog->nameFilters(), QStringList {QStringLiteral("GB Rom (*.gb)")});
        // AnyFile also accepts a name that does not exist, so the dialog itself will not refuse a
        // missing file.
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        // Qt draws the dialog itself, which gives it child widgets whose font can be compared with
        // the window's.
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->windowTitle().isEmpty());
    }

    void initialState()
    {
        TMainForm form;
        form.show();
        // The application reports no focus widget until the window is active.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        auto* loadRom = form.findChild<QWidget*>(QStringLiteral("LoadRomButton"));
        QCOMPARE(QApplication::focusWidget(), loadRom);
        QVERIFY(loadRom->isEnabled());
        QVERIFY(!form.findChild<QWidget*>(QStringLiteral("TeamSelect"))->isEnabled());
        QVERIFY(!form.findChild<QWidget*>(QStringLiteral("SaveCurrentButton"))->isEnabled());
        for (int n = 1; n <= 20; ++n) {
            // Fields are counted from 1, in step with the numbers in their object names.
            QVERIFY(!form.FieldByNumber(n)->isEnabled());
            QCOMPARE(form.FieldByNumber(n)->objectName(), QStringLiteral("StatsEdit%1").arg(n));
        }
        // An empty file name stands for no ROM having been opened yet.
        QVERIFY(form.EditorActions().RomFileName().empty());
    }

    void tabOrderOnceEnabled()
    {
        TMainForm form;
        // Tab passes over disabled controls, and apart from the load button those checked in
        // initialState start out disabled. Without these calls the walk below would miss most of
        // its stops.
        form.SetTeamSelectEnabled(true);
        form.SetSaveCurrentEnabled(true);
        for (int n = 1; n <= 20; ++n)
            form.SetFieldEnabled(n, true);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // Focus starts on LoadRomButton, so the first Tab reaches SaveCurrentButton. The list ends
        // with that name again: 24 key presses for 23 stops, the last one proving that the order
        // wraps round.
        QStringList expected {"SaveCurrentButton"};
        for (int n = 1; n <= 20; ++n)
            expected << QStringLiteral("StatsEdit%1").arg(n);
        expected << "TeamSelect" << "LoadRomButton" << "SaveCurrentButton";

        form.findChild<QWidget*>(QStringLiteral("LoadRomButton"))->setFocus();
        for (const QString& name : expected) {
            // The key goes to whatever has focus at that moment, so each step starts from where
            // the previous one really ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // A field may hand its focus to an inner editor.
            while (focus && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            // Climbing past the topmost parent gives null, which means that nothing on the way up
            // had a name.
            QVERIFY(focus);
            QCOMPARE(focus->objectName(), name);
        }
    }

    void programDirectoryIsBesideTheProgram()
    {
        TMainForm form;
        // The directory ends in a slash, so a file name can be appended to it directly.
        QCOMPARE(QString::fromStdString(form.ProgramDirectory()), QCoreApplication::applicationDirPath() + "/");
    }
};

QTEST_MAIN(MainFormTest)
#include "MainFormTest.moc"
