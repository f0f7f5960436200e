/*
 * Checks the main window against its layout table, MainFormControls and MainFormWindow: geometry,
 * captions, tab order, fonts, icon and first state. A test that needs the window builds its own
 * TMainForm, so only application-wide state, such as the display name and font, passes from one to
 * the next. QT_FONT_DPI must be in place before the application starts, so otherDpi runs this same
 * program again with ReportArgument; main then calls ReportWindow instead of the tests, and the
 * answers come back as lines on standard output. The lines ReportWindow prints and the parsing in
 * otherDpi must change together.
 */
#include "app/TImageBox.h"
#include "app/TMainForm.h"
#include "form/TMainFormLayout.h"
#include "app/TSpinEdit.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>

#include <cstdio>

namespace {

// The one argument otherDpi passes to the child and main looks for; both use this constant so that
// they cannot drift apart.
constexpr const char* ReportArgument = "--report-window";

// Run in a child of this program, whose QT_FONT_DPI sets the screen's dpi:
// builds the window and prints, a line each, its client size, its font's
// pixel size, the dropped-down list's row height, every control's geometry,
// and how many of the picture's pixels the screen shows other than 1:1.
int ReportWindow()
{
    TMainForm form;
    form.show();
    // The grab below needs a window that is on screen. The exit code 1 reaches otherDpi, which
    // expects 0.
    if (!QTest::qWaitForWindowExposed(&form))
        return 1;
    std::printf("client %d %d\n", form.width(), form.height());
    std::printf("font %d\n", form.font().pixelSize());
    auto* list = form.findChild<QComboBox*>(QStringLiteral("TeamSelect"));
    std::printf("row %d\n", list->view()->sizeHintForRow(0));
    for (const TControlLayout& control : MainFormControls) {
        const QString name = QString::fromUtf8(control.Name.data(), qsizetype(control.Name.size()));
        // The geometry is relative to the control's parent, as the bounds in the table are, so a
        // control in a group box needs no shift. A missing control would end the child here and
        // fail the parent's exit code check.
        const QRect at = form.findChild<QWidget*>(name)->geometry();
        std::printf("control %s %d %d %d %d\n", qPrintable(name), at.x(), at.y(), at.width(), at.height());
    }
    // The arrow pair is what the field's text box leaves of the field.
    auto* field = form.findChild<QWidget*>(QStringLiteral("StatsEdit1"));
    // The left margin text.x() is counted twice, once for each side, so what remains of the width
    // is the arrow pair alone.
    const QRect text = field->findChild<QLineEdit*>()->geometry();
    std::printf("arrows %d\n", field->width() - text.width() - 2 * text.x());
    auto* picture = form.findChild<TImageBox*>(QStringLiteral("TeamAvatarsImage"));
    // RGB32 makes each screen pixel read back with full alpha, the same form an opaque pixel of
    // the picture has, so the two can be compared as whole values.
    const QImage screen = form.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage& strip = picture->image();
    const QPoint corner = picture->mapTo(&form, QPoint(0, 0));
    int shown = 0;
    // A grab wider than the window means the screen has more than one pixel for each unit of the
    // window. That already breaks 1:1, so it counts as one wrong pixel before any are compared.
    int wrong = screen.width() == form.width() ? 0 : 1;
    for (int y = 0; y < strip.height(); ++y) {
        for (int x = 0; x < strip.width(); ++x) {
            // Fully transparent pixels show whatever lies behind the picture and are left out. A
            // half transparent one would be compared and counted as wrong, since its alpha differs
            // from the screen's.
            if (qAlpha(strip.pixel(x, y)) == 0)
                continue;
            // Counted so that the parent can tell "no pixel was wrong" from "no pixel was looked
            // at".
            ++shown;
            if (screen.pixel(corner.x() + x, corner.y() + y) != strip.pixel(x, y))
                ++wrong;
        }
    }
    std::printf("strip %d %d\n", shown, wrong);
    return 0;
}

} // namespace

class MainFormTest : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots, so the name is set before a test builds its
    // window. The report child never gets here and runs without it.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick Editor")); }

    // Every control of the window's table is built as the table has it, and
    // nothing else carries a name.
    void builtFromTheTable()
    {
        TMainForm form;
        const auto text = [](std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); };
        QStringList named;
        // Collects the names that are really there. Qt gives some of its own inner widgets names
        // that begin with "qt_"; those are not the table's and are passed over.
        for (QWidget* child : form.findChildren<QWidget*>()) {
            if (!child->objectName().isEmpty() && !child->objectName().startsWith(u"qt_"))
                named << child->objectName();
        }
        for (const TControlLayout& control : MainFormControls) {
            const QString name = text(control.Name);
            // Each name found is struck off once, so whatever the table does not account for, a
            // second widget of the same name included, is still in the list at the end. It also
            // proves that the findChild below returns a widget.
            QVERIFY2(named.removeOne(name), qPrintable(name));
            auto* widget = form.findChild<QWidget*>(name);
            // An empty Parent in the table means that the control sits directly on the window.
            const QString parent = control.Parent.empty() ? text(MainFormWindow.Name) : text(control.Parent);
            QCOMPARE(widget->parentWidget()->objectName(), parent);
            const QRect bounds(control.Bounds.Left, control.Bounds.Top, control.Bounds.Width, control.Bounds.Height);
            if (control.Kind == TControlKind::Label) {
                QCOMPARE(widget->pos(), bounds.topLeft());
                // True only when the label is at least as large as the layout in both directions.
                // With a layout of 40 by 13, a label of 44 by 13 passes and one of 44 by 12 does
                // not.
                QCOMPARE(widget->size(), widget->size().expandedTo(bounds.size()));
            } else {
                QCOMPARE(widget->geometry(), bounds);
            }
            // Has to come before the setters further down, which enable controls the table may
            // have as disabled.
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
            case TControlKind::DropDownList: {
                auto* list = qobject_cast<QComboBox*>(widget);
                // The count is compared first, so the loop below never asks the list for an item
                // it lacks.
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
        // Joined into the message, the leftover names show at once which widgets are not in the
        // table.
        QVERIFY2(named.isEmpty(), qPrintable(named.join(u' ')));
        QCOMPARE(form.size(), QSize(MainFormWindow.ClientWidth, MainFormWindow.ClientHeight));
        QCOMPARE(form.windowTitle(), text(MainFormWindow.Caption));

        // Tab runs through the table's sequence and round again.
        form.SetTeamSelectEnabled(true);
        form.SetSaveCurrentEnabled(true);
        for (int n = 1; n <= StatFieldCount; ++n)
            form.SetFieldEnabled(n, true);
        QWidget* start = form.findChild<QWidget*>(text(MainFormTabSequence.front()->Name));
        // Starts at the first entry, so step i must land on entry i; the last step wraps to entry
        // 0 by the remainder. A sequence of three is checked as 1, 2, 0.
        for (std::size_t i = 1; i <= MainFormTabSequence.size(); ++i) {
            QWidget* next = start->nextInFocusChain();
            // The focus chain also holds widgets that take no focus and unnamed inner ones, such
            // as a field's text box. The walk skips them until it meets a named control.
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
        for (const TControlLayout& control : MainFormControls) {
            // Only labels are tested here, as they are the one kind allowed to outgrow the table's
            // size.
            if (control.Kind == TControlKind::Label)
                QTest::newRow(std::string(control.Name).c_str())
                    << QString::fromUtf8(control.Name.data(), qsizetype(control.Name.size()))
                    << QSize(control.Bounds.Width, control.Bounds.Height);
        }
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
        const QFontMetrics metrics(label->font());
        const QRect ink = metrics.boundingRect(label->text());
        const QRect area = label->contentsRect();
        // With no frame, margin or indent taken off, the whole label is there for text, and the
        // widths below can be compared with the label's own size.
        QCOMPARE(area, label->rect());
        QVERIFY2(ink.left() >= 0, qPrintable(QStringLiteral("ink starts at %1").arg(ink.left())));
        // A glyph can reach past its advance, so the larger of the two counts. QRect's right() is
        // the last column inside: ink from 0 to 39 needs 40 pixels, hence the + 1.
        const int neededWidth = std::max(metrics.horizontalAdvance(label->text()), ink.right() + 1);
        QVERIFY2(neededWidth <= area.width(),
            qPrintable(QStringLiteral("%1 px of text in a %2 px label").arg(neededWidth).arg(area.width())));
        QVERIFY2(metrics.height() <= area.height(),
            qPrintable(QStringLiteral("%1 px high text in a %2 px label").arg(metrics.height()).arg(area.height())));
        // Pins the exact size, each direction on its own: the layout's unless the text needs more.
        // A layout of 40 by 13 with text of 44 by 12 must give 44 by 13.
        QCOMPARE(label->size(), layoutSize.expandedTo(QSize(neededWidth, metrics.height())));
    }

    // The dialog and the error box write in the window's family, whatever
    // the platform's default font would be.
    void dialogsShareTheWindowsFontFamily()
    {
        TMainForm form;
        // QFontInfo gives the family really in use after matching, where QFont would only repeat
        // the one asked for.
        const QString family = QFontInfo(form.font()).family();
        // Checked after the form is built, and compared with the form's own family, so it holds
        // whichever font the platform has to offer.
        QCOMPARE(QFontInfo(QApplication::font()).family(), family);

        QFileDialog* dialog = form.OpenRomDialog();
        const QList<QWidget*> parts = dialog->findChildren<QWidget*>();
        // Without this a dialog with no child widgets would pass, as the loop below would have
        // nothing to compare.
        QVERIFY(!parts.isEmpty());
        for (QWidget* part : parts)
            QCOMPARE(QFontInfo(part->font()).family(), family);

        // The box has no parent, so the window cannot hand its font down; it has to come from the
        // application.
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Tarnwick Editor"), QStringLiteral("File not found."));
        for (QWidget* part : box.findChildren<QWidget*>())
            QCOMPARE(QFontInfo(part->font()).family(), family);
    }

    void window()
    {
        TMainForm form;
        const QSize client(MainFormWindow.ClientWidth, MainFormWindow.ClientHeight);
        QCOMPARE(form.objectName(), QString::fromUtf8(MainFormWindow.Name.data(), qsizetype(MainFormWindow.Name.size())));
        QCOMPARE(form.windowTitle(),
            QString::fromUtf8(MainFormWindow.Caption.data(), qsizetype(MainFormWindow.Caption.size())));
        QCOMPARE(form.size(), client);
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(form.minimumSize(), client);
        QCOMPARE(form.maximumSize(), client);
        const Qt::WindowFlags flags = form.windowFlags();
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        // The table holds the font height as a negative number; its opposite is the size in
        // pixels.
        QCOMPARE(form.font().pixelSize(), -MainFormWindow.FontHeight);
        // The icon follows the first paint, for the window and every dialog.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        // Retries while events are processed, because the icon is not there yet when the window is
        // first exposed.
        QTRY_COMPARE(form.windowIcon().availableSizes(),
            (QList<QSize> {QSize(16, 16), QSize(24, 24), QSize(32, 32), QSize(48, 48)}));
        QCOMPARE(QApplication::windowIcon().availableSizes(), form.windowIcon().availableSizes());

        auto* list = form.findChild<QComboBox*>(QStringLiteral("TeamSelect"));
        QVERIFY(list);
        QVERIFY(!list->isEditable());
    }

    void initialState()
    {
        TMainForm form;
        form.show();
        // Active and not merely exposed: the application has no focus widget until one of its
        // windows is active.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        auto* loadRom = form.findChild<QWidget*>(QStringLiteral("LoadRomButton"));
        QCOMPARE(QApplication::focusWidget(), loadRom);
        QVERIFY(loadRom->isEnabled());
        QVERIFY(!form.findChild<QWidget*>(QStringLiteral("TeamSelect"))->isEnabled());
        QVERIFY(!form.findChild<QWidget*>(QStringLiteral("SaveCurrentButton"))->isEnabled());
        // Fields are numbered from 1, and their object names carry the same number.
        for (int n = 1; n <= 20; ++n) {
            QVERIFY(!form.FieldByNumber(n)->isEnabled());
            QCOMPARE(form.FieldByNumber(n)->objectName(), QStringLiteral("StatsEdit%1").arg(n));
        }
        QVERIFY(form.EditorActions().RomFileName().empty());
    }

    void tabOrderOnceEnabled()
    {
        TMainForm form;
        // Tab passes over disabled controls, and these start disabled, so without the setters the
        // focus would not leave LoadRomButton.
        form.SetTeamSelectEnabled(true);
        form.SetSaveCurrentEnabled(true);
        for (int n = 1; n <= 20; ++n)
            form.SetFieldEnabled(n, true);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QStringList expected {"SaveCurrentButton"};
        for (int n = 1; n <= 20; ++n)
            expected << QStringLiteral("StatsEdit%1").arg(n);
        // The first name comes again at the end, so the test covers the way round and not just one
        // pass: 24 presses in all, starting from LoadRomButton.
        expected << "TeamSelect" << "LoadRomButton" << "SaveCurrentButton";

        form.findChild<QWidget*>(QStringLiteral("LoadRomButton"))->setFocus();
        for (const QString& name : expected) {
            // The key goes to whichever widget has the focus now, which may be a field's inner
            // editor, just as a real key press would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // A field may hand its focus to an inner editor.
            while (focus && focus->objectName().isEmpty())
                focus = focus->parentWidget();
            QVERIFY(focus);
            QCOMPARE(focus->objectName(), name);
        }
    }

    // On another screen the font follows the dpi and the whole window its
    // text height, each edge rounded on its own, as the Windows window does;
    // the picture stays 1:1 in the screen's pixels.
    void otherDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QSize>("client");
        QTest::addColumn<int>("fontPixels");
        // The text height's growth: Liberation Sans is 12 px high at 11 px
        // and 19 px at 17 px, as the stand-in font under Wine is.
        QTest::addColumn<int>("heightAtDpi");
        // Only the ratio of the two heights is used, so 1 and 1 leave every length as it is at 96
        // dpi.
        QTest::addColumn<int>("heightAt96");

        QTest::newRow("96 dpi") << 96 << QSize(353, 298) << 11 << 1 << 1;
        QTest::newRow("144 dpi") << 144 << QSize(559, 472) << 17 << 19 << 12;
    }

    void otherDpi()
    {
        QFETCH(int, dpi);
        QFETCH(QSize, client);
        QFETCH(int, fontPixels);
        QFETCH(int, heightAtDpi);
        QFETCH(int, heightAt96);

        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_FONT_DPI"), QString::number(dpi));
        // Dropped so that the child scales as it does by default and not as the caller's
        // environment happens to say.
        environment.remove(QStringLiteral("QT_ENABLE_HIGHDPI_SCALING"));
        child.setProcessEnvironment(environment);
        // The child is this very program, so the window it measures is built from the same code
        // and table.
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(ReportArgument)});
        // Also false when the child could not be started; the limit of 30 seconds keeps a hanging
        // child from blocking the run.
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitCode(), 0);
        QHash<QString, QStringList> report;
        for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
            QStringList words = QString::fromUtf8(line).split(u' ', Qt::SkipEmptyParts);
            // Skips the empty piece after the last newline. A control is stored under its name and
            // not under "control", or each line would replace the one before. Its list starts with
            // the name too, so the geometry sits at places 1 to 4, while the numbers of other
            // lines start at 0.
            if (words.size() >= 2)
                report.insert(words.front() == u"control" ? words.at(1) : words.front(), words.mid(1));
        }
        // A line or number that is absent reads as 0.
        const auto number = [&](const QString& key, int i) { return report.value(key).value(i).toInt(); };

        QCOMPARE(QSize(number("client", 0), number("client", 1)), client);
        QCOMPARE(number("font", 0), fontPixels);
        // Rounds to the nearest pixel in whole numbers, for lengths that are not negative. The
        // client width 353 at 19 to 12 gives (2 * 353 * 19 + 12) / 24 = 13426 / 24 = 559.
        const auto scaled = [&](int pixels) { return (2 * pixels * heightAtDpi + heightAt96) / (2 * heightAt96); };
        QCOMPARE(number("row", 0), scaled(ListItemHeight));
        QCOMPARE(number("arrows", 0), scaled(SpinField.ArrowWidth));
        for (const TControlLayout& control : MainFormControls) {
            const QString name = QString::fromUtf8(control.Name.data(), qsizetype(control.Name.size()));
            QVERIFY2(report.contains(name), qPrintable(name));
            const TBounds& b = control.Bounds;
            // Width and height are differences of scaled edges, so neighbours that touch still
            // touch. At 19 to 12, a control at left 1 with width 1 runs from 2 to 3 and is 1 wide,
            // although scaled(1) is 2.
            const QRect expected(scaled(b.Left), scaled(b.Top), scaled(b.Left + b.Width) - scaled(b.Left),
                scaled(b.Top + b.Height) - scaled(b.Top));
            const QStringList& at = report[name];
            const QRect shown(at.value(1).toInt(), at.value(2).toInt(), at.value(3).toInt(), at.value(4).toInt());
            if (control.Kind == TControlKind::Label) {
                QCOMPARE(shown.topLeft(), expected.topLeft());
                QVERIFY2(shown.width() >= expected.width() && shown.height() >= expected.height(), qPrintable(name));
            } else {
                QCOMPARE(shown, expected);
            }
        }
        // Needed beside the next check, since a count of 0 wrong pixels would also come from a
        // missing line or a picture with nothing to show.
        QVERIFY(number("strip", 0) > 0);
        QCOMPARE(number("strip", 1), 0);
    }

    void programDirectoryIsBesideTheProgram()
    {
        TMainForm form;
        // applicationDirPath ends without a slash, while the form's directory has one, so that a
        // file name can be put straight after it.
        QCOMPARE(QString::fromStdString(form.ProgramDirectory()), QCoreApplication::applicationDirPath() + "/");
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    // Looked at before qExec, which would take the argument for one of its own. By returning here
    // the child also skips the attribute below and keeps the dpi from QT_FONT_DPI.
    if (argc == 2 && qstrcmp(argv[1], ReportArgument) == 0)
        return ReportWindow();
    // Fonts in the test run are measured at 96 dpi whatever the screen has, which lets the tests
    // compare sizes with the table unscaled.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    MainFormTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "MainFormTest.moc"
