#include "app/TMainForm.h"
#include "app/TOpenRomDialog.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QPushButton>
#include <QDirIterator>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileSystemModel>
#include <QListView>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cstdlib>

namespace {

// The user's folders for this run: HOME and the XDG folders inside one
// temporary folder, set before Qt looks at them.
QTemporaryDir* UserFolder = nullptr;

QString UserPath(const QString& relative) { return UserFolder->filePath(relative); }

// The dialog's settings as Qt writes them, pointing at a folder of our own.
QByteArray PreWrittenSettings(const QString& folder)
{
    const QByteArray url = QUrl::fromLocalFile(folder).toEncoded();
    return "[FileDialog]\n"
           "history=" + url + "\n"
           "lastVisited=" + url + "\n"
           "shortcuts=" + url + "\n"
           "sidebarWidth=300\n"
           "viewMode=List\n";
}

// Every file under a folder with its contents.
QMap<QString, QByteArray> TreeOf(const QString& folder)
{
    QMap<QString, QByteArray> tree;
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
        QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        tree.insert(path, file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<folder or unreadable>"));
    }
    return tree;
}

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

} // namespace

class FileDialogTest : public QObject {
    Q_OBJECT

private:
    QString SettingsFile() const { return UserPath(QStringLiteral("config/QtProject.conf")); }
    QString Marked() const { return UserPath(QStringLiteral("marked")); }

private slots:
    // The name box is reached through the name Qt gives it inside its file
    // dialog, which Qt does not promise to keep. Should a Qt version rename
    // it, every test here stops at once with this message instead of waiting
    // on a dialog nobody can type into. A plain dialog: the editor's own
    // would hide the settings from plainDialogReadsTheSettings.
    void initTestCase()
    {
        QFileDialog plain;
        plain.setOption(QFileDialog::DontUseNativeDialog);
        QLineEdit* nameBox = TOpenRomDialog::NameBox(&plain);
        QVERIFY2(nameBox,
            "QFileDialog has no QLineEdit called \"fileNameEdit\" any more: TOpenRomDialog::NameBox must find "
            "the name box another way");
        // It is the box the dialog's chosen name goes into.
        plain.selectFile(QStringLiteral("chosen.gb"));
        QCOMPARE(nameBox->text(), QStringLiteral("chosen.gb"));
    }

    // Without care, a file dialog reads these settings; this makes sure the
    // fixture would show it.
    void plainDialogReadsTheSettings()
    {
        WriteFile(SettingsFile(), PreWrittenSettings(Marked()));
        QDir().mkpath(Marked());
        QFileDialog plain;
        plain.setOption(QFileDialog::DontUseNativeDialog);
        QCOMPARE(plain.viewMode(), QFileDialog::List);
        QVERIFY(plain.history().contains(Marked()));
        QVERIFY(plain.sidebarUrls().contains(QUrl::fromLocalFile(Marked())));
    }

    // The editor's dialog neither reads the user's settings when made nor
    // writes them when used and destroyed.
    void editorsDialogRemembersNothing()
    {
        WriteFile(SettingsFile(), PreWrittenSettings(Marked()));
        const QMap<QString, QByteArray> before = TreeOf(UserFolder->path());
        {
            TMainForm form;
            form.show();
            QFileDialog* dialog = form.OpenRomDialog();
            QCOMPARE(dialog->viewMode(), QFileDialog::Detail); // Qt's own choice
            QVERIFY(!dialog->history().contains(Marked()));
            QVERIFY(!dialog->sidebarUrls().contains(QUrl::fromLocalFile(Marked())));
            QVERIFY(dialog->directory().absolutePath() != Marked());

            // Used as a user would: into a folder, then a chosen file.
            const QString image = UserPath(QStringLiteral("work/rom.gb"));
            WriteFile(image, QByteArray(32768, '\0'));
            dialog->setViewMode(QFileDialog::List);
            QTimer::singleShot(50, dialog, [dialog, image] {
                auto* nameBox = TOpenRomDialog::NameBox(dialog);
                QVERIFY(nameBox);
                nameBox->setText(image);
                QTest::keyClick(nameBox, Qt::Key_Return);
            });
            std::string chosen;
            QVERIFY(form.RunOpenRomDialog(chosen));
            QCOMPARE(QString::fromStdString(chosen), image);
        }
        QMap<QString, QByteArray> after = TreeOf(UserFolder->path());
        after.remove(UserPath(QStringLiteral("work")));
        after.remove(UserPath(QStringLiteral("work/rom.gb")));
        QCOMPARE(after.keys(), before.keys());
        QCOMPARE(after, before);
    }

    // Enter in the name box confirms a typed full path, even while the list
    // holds a stale selection (as when the folder chosen last was removed
    // and made again while the dialog was hidden); neither the file nor its
    // folder must exist. A typed folder is opened instead.
    void enterConfirmsTheTypedPath_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("expected"); // empty: the dialog stays open
        const QString folder = UserPath(QStringLiteral("enter"));
        QTest::newRow("existing file") << folder + "/rom.gb" << folder + "/rom.gb";
        QTest::newRow("new file") << folder + "/new.gb" << folder + "/new.gb";
        QTest::newRow("folder missing too") << folder + "/missing/rom.gb" << folder + "/missing/rom.gb";
        QTest::newRow("folder") << folder + "/sub" << QString();
    }

    void enterConfirmsTheTypedPath()
    {
        QFETCH(QString, typed);
        QFETCH(QString, expected);
        const QString folder = UserPath(QStringLiteral("enter"));
        WriteFile(folder + "/rom.gb", QByteArray(32768, '\0'));
        QDir().mkpath(folder + "/sub");

        TMainForm form;
        form.show();
        QFileDialog* dialog = form.OpenRomDialog();
        dialog->setDirectory(folder);
        bool typedIn = false;
        QTimer::singleShot(50, dialog, [&] {
            auto* nameBox = TOpenRomDialog::NameBox(dialog);
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QVERIFY(nameBox && list);
            // Wait for the folder's listing, then select "sub" behind the
            // name box's back.
            QTRY_VERIFY(list->model()->hasIndex(0, 0, list->rootIndex()));
            auto* model = qobject_cast<QFileSystemModel*>(list->model());
            QVERIFY(model);
            nameBox->setFocus();
            nameBox->setText(typed);
            {
                const QSignalBlocker quiet(list->selectionModel());
                list->selectionModel()->select(model->index(folder + "/sub"),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            QTest::keyClick(nameBox, Qt::Key_Return);
            typedIn = true;
            if (expected.isEmpty() && dialog->isVisible()) {
                QTRY_COMPARE(dialog->directory().absolutePath(), folder + "/sub");
                dialog->reject();
            }
        });
        // Not confirmed: the dialog would stay open.
        QTimer::singleShot(3000, dialog, &QDialog::reject);
        std::string chosen;
        const bool confirmed = form.RunOpenRomDialog(chosen);
        QVERIFY(typedIn);
        QCOMPARE(confirmed, !expected.isEmpty());
        if (confirmed)
            QCOMPARE(QString::fromStdString(chosen), expected);
        else
            QCOMPARE(dialog->directory().absolutePath(), folder + "/sub");
    }

    // Return and keypad Enter confirm the typed path while the name box's
    // completion list is open, as they do with it closed. The list takes the
    // keys then, and the dialog's own handling left them unused.
    void enterConfirmsWithTheCompletionListOpen_data()
    {
        QTest::addColumn<QString>("typed"); // after the folder and "/"
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected"); // after the folder; empty: the folder "sub" is opened
        QTest::addColumn<bool>("stale"); // the list holds a stale selection
        QTest::newRow("file, Return") << "rom.gb" << int(Qt::Key_Return) << "/rom.gb" << true;
        QTest::newRow("file, keypad Enter") << "rom.gb" << int(Qt::Key_Enter) << "/rom.gb" << true;
        QTest::newRow("start of two names") << "ro" << int(Qt::Key_Return) << "/ro" << true;
        QTest::newRow("folder") << "sub" << int(Qt::Key_Return) << QString() << true;
        // Left to the dialog, as with the list closed.
        QTest::newRow("name in the folder shown") << "" << int(Qt::Key_Return) << "/rom.gb" << false;
    }

    void enterConfirmsWithTheCompletionListOpen()
    {
        QFETCH(QString, typed);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QFETCH(bool, stale);
        const QString folder = UserPath(QStringLiteral("completion"));
        for (const char* name : {"rom.gb", "rom2.gb", "sub/inner.gb", "subway.gb"})
            WriteFile(folder + "/" + name, QByteArray(16, '\0'));
        // A bare name is completed in the folder shown.
        const QString text = typed.isEmpty() ? QStringLiteral("rom.gb") : folder + "/" + typed;

        TMainForm form;
        form.show();
        QFileDialog* dialog = form.OpenRomDialog();
        dialog->setDirectory(folder);
        bool listWasOpen = false;
        QTimer::singleShot(50, dialog, [&] {
            auto* nameBox = TOpenRomDialog::NameBox(dialog);
            QVERIFY(nameBox && nameBox->completer());
            dialog->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            nameBox->setFocus();
            QTRY_VERIFY(nameBox->hasFocus());
            // Typed as a user would; the list opens once the folder is listed.
            nameBox->clear();
            QTest::keyClicks(nameBox, text.chopped(1));
            QTest::qWait(200);
            QTest::keyClicks(nameBox, text.right(1));
            QTRY_VERIFY(nameBox->completer()->popup()->isVisible());
            listWasOpen = true;
            // The dialog's own choice would go by its list: a stale selection
            // there shows whose choice the key made.
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            auto* model = list ? qobject_cast<QFileSystemModel*>(list->model()) : nullptr;
            QVERIFY(model);
            if (stale) {
                const QSignalBlocker quiet(list->selectionModel());
                list->selectionModel()->select(model->index(folder + "/subway.gb"),
                    QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            }
            QTest::keyClick(QApplication::activePopupWidget(), Qt::Key(key));
            if (expected.isEmpty() && dialog->isVisible()) {
                QTRY_COMPARE(dialog->directory().absolutePath(), folder + "/sub");
                dialog->reject();
            }
        });
        // Not confirmed: the dialog would stay open.
        QTimer::singleShot(5000, dialog, &QDialog::reject);
        std::string chosen;
        const bool confirmed = form.RunOpenRomDialog(chosen);
        QVERIFY(listWasOpen);
        QCOMPARE(confirmed, !expected.isEmpty());
        if (confirmed)
            QCOMPARE(QString::fromStdString(chosen), folder + expected);
        else
            QCOMPARE(dialog->directory().absolutePath(), folder + "/sub");
    }

    // The chosen path is kept as the dialog's own choice would name it, with
    // no "." or ".." steps, and the next dialog opens in its folder, showing
    // it whole in the name box. A closing "/" stays: the system then says
    // the name is no folder.
    void chosenPathIsClean_data()
    {
        QTest::addColumn<QString>("typed"); // after the folder "clean/sub/" unless it starts with "/"
        QTest::addColumn<QString>("chosen"); // after the folder "clean"
        QTest::addColumn<QString>("nextFolder"); // after the folder "clean"
        QTest::newRow("up from the folder shown") << "../x.gb" << "/x.gb" << "";
        QTest::newRow("up inside a full path") << "/sub/../x.gb" << "/x.gb" << "";
        QTest::newRow("here and doubled slashes") << "/sub/.//y.gb" << "/sub/y.gb" << "/sub";
        QTest::newRow("file with a closing slash") << "/rom.gb/" << "/rom.gb/" << "";
        QTest::newRow("folder gone") << "/gone/z.gb" << "/gone/z.gb" << "";
    }

    void chosenPathIsClean()
    {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        QFETCH(QString, nextFolder);
        const QString folder = UserPath(QStringLiteral("clean"));
        WriteFile(folder + "/rom.gb", QByteArray(16, '\0'));
        QDir().mkpath(folder + "/sub");
        const QString text = typed.startsWith(u'/') ? folder + typed : typed;

        TMainForm form;
        form.show();
        QFileDialog* dialog = form.OpenRomDialog();
        dialog->setDirectory(folder + "/sub");
        QTimer::singleShot(50, dialog, [&] {
            auto* nameBox = TOpenRomDialog::NameBox(dialog);
            QVERIFY(nameBox);
            dialog->activateWindow();
            nameBox->setFocus();
            nameBox->setText(text);
            QTest::keyClick(nameBox, Qt::Key_Return);
        });
        QTimer::singleShot(3000, dialog, &QDialog::reject);
        std::string first;
        QVERIFY(form.RunOpenRomDialog(first));
        QCOMPARE(QString::fromStdString(first), folder + chosen);

        QString shown;
        QString openedIn;
        QTimer::singleShot(50, dialog, [&] {
            shown = TOpenRomDialog::NameBox(dialog)->text();
            openedIn = dialog->directory().absolutePath();
            dialog->reject();
        });
        std::string second;
        QVERIFY(!form.RunOpenRomDialog(second));
        QCOMPARE(shown, folder + chosen);
        QCOMPARE(openedIn, folder + nextFolder);
    }

    // A file's type comes from its name, never from reading it: two files of
    // one name but different contents are the same to the dialog.
    void typesComeFromTheNameAlone()
    {
        const QString png = UserPath(QStringLiteral("a/data"));
        const QString text = UserPath(QStringLiteral("b/data"));
        WriteFile(png, QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16));
        WriteFile(text, QByteArray("plain words\n"));
        const QFileIconProvider plain;
        QVERIFY(plain.type(QFileInfo(png)) != plain.type(QFileInfo(text)));

        TMainForm form;
        const QAbstractFileIconProvider* icons = form.OpenRomDialog()->iconProvider();
        QVERIFY(icons);
        QCOMPARE(icons->type(QFileInfo(png)), icons->type(QFileInfo(text)));
        QCOMPARE(icons->icon(QFileInfo(png)).cacheKey(), icons->icon(QFileInfo(text)).cacheKey());
        QVERIFY(icons->type(QFileInfo(UserPath(QStringLiteral("a")))) != icons->type(QFileInfo(png)));
    }

    // The window's one dialog, kept from its first use on, as the window's
    // table describes it.
    void dialogProperties()
    {
        TMainForm form;
        QFileDialog* dialog = form.OpenRomDialog();
        QCOMPARE(form.findChild<QFileDialog*>(QStringLiteral("OpenRom")), dialog);
        QCOMPARE(form.OpenRomDialog(), dialog);
        QCOMPARE(dialog->nameFilters(), QStringList {QStringLiteral("GB Rom (*.gb)")});
        QCOMPARE(dialog->fileMode(), QFileDialog::AnyFile);
        QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
        QVERIFY(dialog->windowTitle().isEmpty());
    }
};

int main(int argc, char* argv[])
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    UserFolder = &folder;
    for (const auto& [name, path] : {std::pair {"HOME", "home"}, {"XDG_CONFIG_HOME", "config"},
             {"XDG_DATA_HOME", "data"}, {"XDG_CACHE_HOME", "cache"}, {"XDG_STATE_HOME", "state"}}) {
        QDir().mkpath(folder.filePath(QLatin1String(path)));
        qputenv(name, QFile::encodeName(folder.filePath(QLatin1String(path))));
    }
    QApplication application(argc, argv);
    FileDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FileDialogTest.moc"
