/*
 * Checks, through Qt's accessibility interfaces, what the main window and the error box tell
 * assistive tools. Each test that needs a form builds its own, so no test sees another's changes,
 * and compares the answers with the layout table's rule or with literal texts. The field test runs
 * once per data row, and the error box test reads the box from a timer while it is open.
 */
#include "app/AccessibleControls.h"
#include "app/FormText.h"
#include "app/TErrorBox.h"
#include "app/TMainForm.h"
#include "app/TSpinEdit.h"
#include "form/AccessibleNames.h"
#include "form/TMainFormLayout.h"

#include <QAccessibleValueInterface>
#include <QApplication>
#include <QComboBox>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

class AccessibleTest : public QObject {
    Q_OBJECT

private:
    static QAccessibleInterface* Of(QObject* object) { return QAccessible::queryAccessibleInterface(object); }

private slots:
    // What the fields announce, and the focus, are the end-to-end test's:
    // Qt tells them only to a platform's bridge, which the offscreen
    // platform has none of.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick Editor")); }

    // Every control by form/'s rule: the role and the name it gives.
    void everyControlAsTheRuleTellsIt()
    {
        TMainForm form;
        for (const TControlLayout& control : MainFormControls) {
            const QString name = FormText(control.Name);
            QAccessibleInterface* accessible = Of(form.findChild<QWidget*>(name));
            QVERIFY2(accessible, qPrintable(name));
            QCOMPARE(accessible->role(), QtAccessibleRole(AccessibleRole(control)));
            QCOMPARE(accessible->text(QAccessible::Name), FormText(AccessibleName(control)));
        }
        QAccessibleInterface* list = Of(form.findChild<QComboBox*>(QStringLiteral("TeamSelect")));
        QCOMPARE(list->text(QAccessible::Value), QStringLiteral("Nekketsu"));
        // Index 3 counts from 0, so it is the fourth team; the interface fetched before the change
        // must tell the new one.
        form.findChild<QComboBox*>(QStringLiteral("TeamSelect"))->setCurrentIndex(3);
        QCOMPARE(list->text(QAccessible::Value), QStringLiteral("Rengou"));
        // Its items tell the team too, the list closed as it is.
        QAccessibleInterface* items = list->child(0);
        QVERIFY(items);
        // Collects every selected item rather than looking at one index, so a second selection, or
        // none, fails the comparison too.
        QStringList selected;
        for (int i = 0; i < items->childCount(); ++i) {
            if (items->child(i)->state().selected)
                selected << items->child(i)->text(QAccessible::Name);
        }
        QCOMPARE(selected, QStringList {QStringLiteral("Rengou")});
    }

    // A field is one node, its value the number its text shows.
    void fieldValueIsTheShownNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("a number") << "42" << QVariant(42);
        QTest::newRow("leading zeros") << "007" << QVariant(7);
        QTest::newRow("a sign") << "+7" << QVariant(7);
        QTest::newRow("hexadecimal") << "$FF" << QVariant(255);
        // The typed number is expected back as it is, not clamped to the field's maximum.
        QTest::newRow("beyond the range, as typed") << "300" << QVariant(300);
        QTest::newRow("empty") << "" << QVariant();
        QTest::newRow("no number") << "-" << QVariant();
        // This is 2 to the power of 32, one past the largest 32-bit pattern, so no value is
        // expected, as for empty text.
        QTest::newRow("past 32 bits") << "4294967296" << QVariant();
    }

    void fieldValueIsTheShownNumber()
    {
        QFETCH(QString, text);
        QFETCH(QVariant, value);
        TMainForm form;
        TSpinEdit* field = form.FieldByNumber(7);
        field->setText(text);
        QAccessibleInterface* accessible = Of(field);
        QCOMPARE(accessible->childCount(), 0);
        QCOMPARE(accessible->valueInterface()->currentValue(), value);
        QCOMPARE(accessible->text(QAccessible::Value), text);
        QCOMPARE(accessible->textInterface()->text(0, accessible->textInterface()->characterCount()), text);
        QCOMPARE(accessible->valueInterface()->minimumValue(), QVariant(SpinField.MinValue));
        QCOMPARE(accessible->valueInterface()->maximumValue(), QVariant(SpinField.MaxValue));
    }

    // The error box: an alert with the caption, its message the description.
    void errorBoxIsAnAlert()
    {
        TMainForm form;
        // Filled while the box is open and compared after it has closed, when its interface may no
        // longer be usable.
        QString role, name, description;
        // Queued before ShowErrorBox is called, since that call holds up this function while the
        // box is open; the box's own event loop runs the lambda.
        QTimer::singleShot(0, this, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box)
                return;
            QAccessibleInterface* accessible = Of(box);
            role = accessible->role() == QtAccessibleRole(ErrorBoxRole) ? "alert" : "other";
            name = accessible->text(QAccessible::Name);
            description = accessible->text(QAccessible::Description);
            // Closes the box, which lets ShowErrorBox return and the comparisons run.
            box->done(QMessageBox::Ok);
        });
        ShowErrorBox("File not found");
        QCOMPARE(role, QStringLiteral("alert"));
        QCOMPARE(name, QStringLiteral("Tarnwick Editor"));
        // The message went in without a period, and the description is expected to end with one.
        QCOMPARE(description, QStringLiteral("File not found."));
    }
};

QTEST_MAIN(AccessibleTest)
#include "AccessibleTest.moc"
