/*
 * Drives the editor's main window as a user would and checks what ends up in the fields, the
 * picture, the error boxes and the ROM image on disk. Before each test and data row, init() writes
 * a new image and portraits into a temporary folder and opens a window; cleanup() destroys it
 * again. Clicking a button can start a nested event loop for a file dialog or error box, so a
 * polling helper answers from inside that loop while the click is still running. Answers must
 * therefore be queued before the click.
 */
#include "tests/support/BmpBuilder.h"
#include "tests/app/QtBytes.h"
#include "tests/support/RomImage.h"
#include "app/TImageBox.h"
#include "app/TMainForm.h"
#include "app/TOpenRomDialog.h"
#include "app/TSpinEdit.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <array>

#include <fcntl.h>
#include <unistd.h>

using namespace std::string_literals;

namespace {

constexpr qint64 ImageSize = 32 * 1024;
// First byte of each team's 20-byte record, in the order of the team list. The records lie back to
// back, 0x14 apart: 0x3DB7 + 0x14 = 0x3DCB. In decimal, team 0 fills bytes 15799 to 15818 and team
// 1 bytes 15819 to 15838, which is where the short image sizes in the tests below come from.
constexpr qint64 TeamOffsetOf[] = {0x3DB7, 0x3DCB, 0x3DDF, 0x3DF3, 0x3E07};
// Indexed like TeamOffsetOf; a changed order would pair a record with another team's picture.
const char* const PortraitNames[] = {"nekketsu", "hanazono", "reihou", "rengou", "oklahoma"};

QByteArray Image(qint64 size)
{
    return ToQt(PatternImage(static_cast<std::size_t>(size)));
}

// Fields are numbered from 1, so field 1 is the record's first byte. The cast matters where char
// is signed: a byte 0xC9 would otherwise print as -55 instead of 201.
QString ExpectedFieldText(int team, int number)
{
    return QString::number(static_cast<unsigned char>(Image(ImageSize).at(TeamOffsetOf[team] + number - 1)));
}

// A 2x1 24-bit bitmap: left pixel `colour`, right pixel the background.
QByteArray TwoPixelBitmap(quint32 colour)
{
    return ToQt(TBmpBuilder{.Width = 2, .Height = 1, .Pixels = Rows({Bgr({colour, 0x123456})})}.Bytes());
}

// The window, with its program folder moved to a test folder.
class TTestForm : public TMainForm {
public:
    // Set by init() before the first load, with a closing "/". While TMainForm's constructor runs,
    // this override is not in effect yet, because a virtual call there stays in the base class.
    std::string ProgramDirectory() const override { return Directory; }
    std::string Directory;
};

// Plays the user at the modal windows the actions open: answers file dialogs
// from a queue and closes every error box, keeping its text.
class ModalUser : public QObject {
public:
    ModalUser()
    {
        // The timer also fires inside the nested loop of an open modal window, which is what lets
        // an answer arrive while the test is still waiting in click().
        connect(&Poll, &QTimer::timeout, this, &ModalUser::Answer);
        Poll.start(5);
    }

    QStringList DialogAnswers; // a path to type, or empty to cancel
    QString TypeBeforeCancel;  // typed into the name box before a cancel
    QStringList ErrorTexts;
    // The name box text of each answered dialog, read before anything was typed. LoadRom() does
    // not clear it, so a test sees all openings since init().
    QStringList DialogStartTexts;

private:
    // Handles at most one window per tick. A file dialog's answer is taken from the queue only
    // once the dialog is visible and active, so an early tick uses nothing up. With no answer
    // queued, the dialog stays open.
    void Answer()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (DialogAnswers.isEmpty() || !dialog->isVisible())
                return;
            // Typed as a user types, once the dialog is active: a name box
            // without the focus takes the name of the file the dialog's list
            // selects while it loads the folder.
            if (!dialog->isActiveWindow()) {
                dialog->activateWindow();
                return;
            }
            const QString answer = DialogAnswers.takeFirst();
            auto* nameBox = TOpenRomDialog::NameBox(dialog);
            DialogStartTexts << (nameBox ? nameBox->text() : QStringLiteral("<no name box>"));
            if (answer.isEmpty()) {
                if (!TypeBeforeCancel.isEmpty() && nameBox) {
                    nameBox->setFocus();
                    QTest::keyClicks(nameBox, TypeBeforeCancel);
                }
                dialog->reject();
                return;
            }
            nameBox->setFocus();
            nameBox->setText(answer);
            QTest::keyClick(nameBox, Qt::Key_Return);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            if (!box->isVisible())
                return;
            ErrorTexts << box->text();
            box->button(QMessageBox::Ok)->click();
        }
    }

    QTimer Poll;
};

} // namespace

class EditorActionsTest : public QObject {
    Q_OBJECT

private:
    QTemporaryDir Folder;
    QString ImagePath;
    std::unique_ptr<TTestForm> Form;
    std::unique_ptr<ModalUser> User;

    QString ProgramFolder() const { return Folder.filePath(QStringLiteral("program")); }

    void WriteFile(const QString& path, const QByteArray& bytes)
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }

    // A file that cannot be opened gives a marker text, so it cannot pass for an empty file in a
    // comparison.
    static QByteArray ReadFile(const QString& path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
    }

    // Gives each team its own left pixel, from 0x000010 for team 0 to 0x000050 for team 4, so one
    // pixel tells which portrait is shown. The tests see it with the alpha byte set, as
    // 0xFF000010.
    void WritePortraits()
    {
        QDir().mkpath(ProgramFolder() + "/img");
        for (int team = 0; team < 5; ++team)
            WriteFile(ProgramFolder() + "/img/" + PortraitNames[team] + ".bmp", TwoPixelBitmap(0x000010 * (team + 1)));
    }

    // Widgets are looked up by object name, so these names are part of what the tests depend on;
    // findChild() gives null for an unknown one.
    QAbstractButton* Button(const char* name) const { return Form->findChild<QAbstractButton*>(name); }
    QComboBox* TeamList() const { return Form->findChild<QComboBox*>(QStringLiteral("TeamSelect")); }
    TImageBox* Picture() const { return Form->findChild<TImageBox*>(QStringLiteral("TeamAvatarsImage")); }
    QString Field(int number) const { return Form->FieldByNumber(number)->text(); }

    // Clicks Load Rom and types `path` into the dialog; returns the error box texts.
    QStringList LoadRom(const QString& path)
    {
        User->ErrorTexts.clear();
        // An empty `path` still adds an entry, which ModalUser takes as a cancel.
        User->DialogAnswers << path;
        // The tests count on click() coming back only after the dialog and any error box have
        // closed; the texts are complete by then.
        Button("LoadRomButton")->click();
        return User->ErrorTexts;
    }

    QStringList ClickSave()
    {
        User->ErrorTexts.clear();
        Button("SaveCurrentButton")->click();
        return User->ErrorTexts;
    }

    // Drags text/uri-list `uris` onto the window and drops it whether or not
    // the window took the drag; true when it did.
    bool Drop(const QByteArray& uris)
    {
        User->ErrorTexts.clear();
        QMimeData data;
        data.setData(QStringLiteral("text/uri-list"), uris);
        const QPoint centre = Form->rect().center();
        QDragEnterEvent enter(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &enter);
        QDragMoveEvent move(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &move);
        QDropEvent drop(centre, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(Form.get(), &drop);
        // The dropped image loads once the drop has ended.
        QCoreApplication::processEvents();
        // A window that takes the drag but refuses the drop counts as not having taken it.
        return enter.isAccepted() && move.isAccepted() && drop.isAccepted();
    }

    // A file:// address of the path's bytes.
    static QByteArray FileUri(const QByteArray& path, const QByteArray& host = {})
    {
        // Without the encoding a "#" would begin a fragment and cut the name: "/a #1.gb" becomes
        // "/a%20%231.gb". Working on bytes also keeps names that are not UTF-8.
        return "file://" + host + path.toPercentEncoding("/");
    }

    // A letter picks the next entry after the current one that begins with it: R pressed at
    // Nekketsu gives Reihou, not Rengou, which comes later in the list.
    QStringList PickTeamByKey(Qt::Key key)
    {
        User->ErrorTexts.clear();
        TeamList()->setFocus();
        QTest::keyClick(TeamList(), key);
        return User->ErrorTexts;
    }

private slots:
    void initTestCase()
    {
        QApplication::setApplicationDisplayName(QStringLiteral("Tarnwick Editor"));
        QVERIFY(Folder.isValid());
    }

    // Runs before each data row as well. The program folder is removed first because a test may
    // have deleted or damaged the portraits, and the image is rewritten because others save into
    // it, shorten it or remove it. Directory has to be set before a load looks for img/.
    void init()
    {
        QDir(ProgramFolder()).removeRecursively();
        QDir().mkpath(ProgramFolder());
        WritePortraits();
        ImagePath = Folder.filePath(QStringLiteral("image.gb"));
        WriteFile(ImagePath, Image(ImageSize));
        Form = std::make_unique<TTestForm>();
        Form->Directory = (ProgramFolder() + "/").toStdString();
        Form->show();
        User = std::make_unique<ModalUser>();
    }

    void cleanup()
    {
        // The helper goes first, so no tick of its timer can meet a window that is being
        // destroyed.
        User.reset();
        Form.reset();
    }

    void cancelledDialogChangesNothing()
    {
        const TBitmap before = Picture()->bitmap();
        QCOMPARE(LoadRom(QString()), QStringList());
        QVERIFY(Form->EditorActions().RomFileName().empty());
        QVERIFY(!TeamList()->isEnabled());
        QVERIFY(!Button("SaveCurrentButton")->isEnabled());
        for (int n = 1; n <= 20; ++n) {
            QVERIFY(!Form->FieldByNumber(n)->isEnabled());
            QCOMPARE(Field(n), QStringLiteral("0"));
        }
        QCOMPARE(Picture()->bitmap().Pixels, before.Pixels);
    }

    void dialogStartsWithTheLastChosenPath()
    {
        QCOMPARE(LoadRom(ImagePath), QStringList());
        QCOMPARE(LoadRom(QString()), QStringList()); // cancelled
        QCOMPARE(LoadRom(ImagePath), QStringList());
        // The cancel in the middle must not disturb the remembered path: the first opening starts
        // empty, both later ones with ImagePath.
        QCOMPARE(User->DialogStartTexts, (QStringList {QString(), ImagePath, ImagePath}));
        QCOMPARE(QString::fromStdString(Form->EditorActions().RomFileName()), ImagePath);
    }

    // What a cancelled use typed is gone the next time: the name box starts
    // empty before the first choice, and with the path chosen last after it.
    void cancelledTypingIsForgotten()
    {
        User->TypeBeforeCancel = QStringLiteral("foo");
        QCOMPARE(LoadRom(QString()), QStringList());
        QCOMPARE(LoadRom(QString()), QStringList());
        User->TypeBeforeCancel.clear();
        QCOMPARE(LoadRom(ImagePath), QStringList());
        User->TypeBeforeCancel = QStringLiteral("bar");
        QCOMPARE(LoadRom(QString()), QStringList());
        QCOMPARE(LoadRom(QString()), QStringList());
        // Five openings: the first three start empty although "foo" was typed and cancelled in two
        // of them, and the last two start with ImagePath although "bar" was typed in between.
        QCOMPARE(User->DialogStartTexts, (QStringList {QString(), QString(), QString(), ImagePath, ImagePath}));
    }

    void enterAndSpaceClickLoadRom_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }

    void enterAndSpaceClickLoadRom()
    {
        QFETCH(int, key);
        QVERIFY(QTest::qWaitForWindowActive(Form.get()));
        auto* loadRom = Button("LoadRomButton");
        QCOMPARE(QApplication::focusWidget(), loadRom);
        // Queued before the key is sent, because the dialog may open while keyClick() is still
        // running, and ModalUser leaves it open without an answer.
        User->DialogAnswers << QString();
        QTest::keyClick(loadRom, Qt::Key(key));
        QTRY_COMPARE(User->DialogStartTexts.size(), 1);
    }

    void loadShowsTheSelectedTeam()
    {
        QCOMPARE(LoadRom(ImagePath), QStringList());
        QCOMPARE(QString::fromStdString(Form->EditorActions().RomFileName()), ImagePath);
        QVERIFY(TeamList()->isEnabled());
        QVERIFY(Button("SaveCurrentButton")->isEnabled());
        for (int n = 1; n <= 20; ++n) {
            QVERIFY(Form->FieldByNumber(n)->isEnabled());
            QCOMPARE(Field(n), ExpectedFieldText(0, n));
        }
        QCOMPARE(Picture()->bitmap().Width, 2);
        QCOMPARE(Picture()->bitmap().Pixels.front(), 0xFF000010u);
    }

    void loadFailures_data()
    {
        QTest::addColumn<qint64>("imageSize");
        QTest::addColumn<QByteArray>("portrait"); // "missing" removes img/
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("fieldsLoaded");

        const QString portraitPath = ProgramFolder() + "/img/nekketsu.bmp";
        QTest::newRow("missing image") << qint64(-1) << QByteArray() << "File not found." << false;
        // Team 0's record needs 15799 + 20 = 15819 bytes, so 15818 lacks its last one. No field
        // changes then, not even the 19 whose bytes are there.
        QTest::newRow("image one byte short") << qint64(15818) << QByteArray() << "Read beyond end of file." << false;
        // From here on the image is good and only the portrait fails. The fields are filled all
        // the same, so the record has to be read before the portrait.
        QTest::newRow("img folder missing") << ImageSize << QByteArray("missing")
                                            << "Cannot open file \"" + portraitPath + "\". No such file or directory."
                                            << true;
        // The length is given because the bytes hold NULs, where a plain C string would end.
        QTest::newRow("bitmap ends in its header") << ImageSize << QByteArray("BM\x10\0\0", 5) << "Stream read error."
                                                   << true;
        QTest::newRow("not a bitmap") << ImageSize << QByteArray(64, 'X') << "Bitmap image is not valid." << true;
    }

    void loadFailures()
    {
        QFETCH(qint64, imageSize);
        QFETCH(QByteArray, portrait);
        QFETCH(QString, message);
        QFETCH(bool, fieldsLoaded);

        if (imageSize < 0)
            QFile::remove(ImagePath);
        else
            WriteFile(ImagePath, Image(imageSize));
        if (portrait == "missing")
            QDir(ProgramFolder() + "/img").removeRecursively();
        else if (!portrait.isEmpty())
            WriteFile(ProgramFolder() + "/img/nekketsu.bmp", portrait);
        const std::vector<std::uint32_t> builtIn = Picture()->bitmap().Pixels;

        QCOMPARE(LoadRom(ImagePath), QStringList {message});
        // Choosing a file turns the controls on even when reading it fails.
        QVERIFY(TeamList()->isEnabled());
        QVERIFY(Button("SaveCurrentButton")->isEnabled());
        for (int n = 1; n <= 20; ++n) {
            QVERIFY(Form->FieldByNumber(n)->isEnabled());
            QCOMPARE(Field(n), fieldsLoaded ? ExpectedFieldText(0, n) : QStringLiteral("0"));
        }
        QCOMPARE(Picture()->bitmap().Pixels, builtIn);
    }

    // A file of no bytes is not an error, unlike one that ends inside its header: it gives an
    // empty picture and no box.
    void emptyPortraitClearsThePicture()
    {
        WriteFile(ProgramFolder() + "/img/nekketsu.bmp", QByteArray());
        QCOMPARE(LoadRom(ImagePath), QStringList());
        QVERIFY(Picture()->bitmap().Empty());
    }

    void pickingATeamReloadsItAndDropsEdits()
    {
        QCOMPARE(LoadRom(ImagePath), QStringList());
        // This edit is not saved, so reading team 4's record must replace it. The left pixel shows
        // that the portrait follows: 0x10 * 5 = 0x50 for Oklahoma, then 0x10 * 4 = 0x40 after Up.
        Form->FieldByNumber(3)->setText(QStringLiteral("123"));

        QCOMPARE(PickTeamByKey(Qt::Key_O), QStringList());
        QCOMPARE(TeamList()->currentText(), QStringLiteral("Oklahoma"));
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(Field(n), ExpectedFieldText(4, n));
        QCOMPARE(Picture()->bitmap().Pixels.front(), 0xFF000050u);

        QCOMPARE(PickTeamByKey(Qt::Key_Up), QStringList());
        QCOMPARE(TeamList()->currentText(), QStringLiteral("Rengou"));
        QCOMPARE(Field(1), ExpectedFieldText(3, 1));
        QCOMPARE(Picture()->bitmap().Pixels.front(), 0xFF000040u);
    }

    void failedReadKeepsFieldsButShowsTheNewTeam()
    {
        // 15839 is 0x3DDF, the offset of team 2, so picking Reihou finds no byte to read. The list
        // has moved by then, while the fields and the portrait remain those of team 0.
        WriteFile(ImagePath, Image(15839)); // holds teams 0 and 1 only
        QCOMPARE(LoadRom(ImagePath), QStringList());
        QCOMPARE(PickTeamByKey(Qt::Key_R), QStringList {"Read beyond end of file."});
        QCOMPARE(TeamList()->currentText(), QStringLiteral("Reihou"));
        QCOMPARE(Field(1), ExpectedFieldText(0, 1));
        QCOMPARE(Picture()->bitmap().Pixels.front(), 0xFF000010u);
    }

    void secondLoadKeepsTheSelectedTeam()
    {
        QCOMPARE(LoadRom(ImagePath), QStringList());
        QCOMPARE(PickTeamByKey(Qt::Key_H), QStringList());

        const QString secondPath = Folder.filePath(QStringLiteral("second.gb"));
        QByteArray second = Image(ImageSize);
        // The first byte of team 1's record, shown in field 1. 201 is above 127, so this also
        // checks that bytes are shown unsigned.
        second[static_cast<int>(TeamOffsetOf[1])] = char(201);
        WriteFile(secondPath, second);
        QCOMPARE(LoadRom(secondPath), QStringList());
        QCOMPARE(User->DialogStartTexts.last(), ImagePath);
        QCOMPARE(TeamList()->currentText(), QStringLiteral("Hanazono"));
        QCOMPARE(Field(1), QStringLiteral("201"));
        QCOMPARE(QString::fromStdString(Form->EditorActions().RomFileName()), secondPath);
    }

    void saveWritesOnlyTheTeamsRecord()
    {
        QCOMPARE(LoadRom(ImagePath), QStringList());
        QCOMPARE(PickTeamByKey(Qt::Key_R), QStringList());
        QCOMPARE(TeamList()->currentText(), QStringLiteral("Reihou"));

        // A save without edits must leave the file the same byte for byte, so the whole image is
        // compared and not just the record.
        QCOMPARE(ClickSave(), QStringList());
        QCOMPARE(ReadFile(ImagePath), Image(ImageSize));

        Form->FieldByNumber(5)->setText(QStringLiteral("99"));
        QCOMPARE(ClickSave(), QStringList());
        QByteArray expected = Image(ImageSize);
        // Field 5 is the record's fifth byte, at 0x3DDF + 4 = 0x3DE3.
        expected[0x3DDF + 4] = char(99);
        QCOMPARE(ReadFile(ImagePath), expected);
        QCOMPARE(Field(5), QStringLiteral("99"));
    }

    void saveConvertsFieldTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("stored"); // -1: nothing is written
        QTest::addColumn<QString>("message");

        QTest::newRow("leading zeros") << "007" << 7 << "";
        QTest::newRow("plus sign") << "+7" << 7 << "";
        // A "$" marks hex: 0x1F is 31. A blank is accepted in front, but refused at the end, as
        // the row "trailing blank" shows.
        QTest::newRow("pasted hex") << " $1F" << 31 << "";
        // Only the low byte is stored: 256 is 0x100, which leaves 0, and -1 leaves 0xFF, which is
        // 255. Wrapping ends at 32 bits: 4294967296 is 2^32 and is refused further down instead of
        // giving 0.
        QTest::newRow("wraps above 255") << "256" << 0 << "";
        QTest::newRow("wraps below 0") << "-1" << 255 << "";
        QTest::newRow("empty") << "" << -1 << "'' is not a valid integer value.";
        QTest::newRow("decimal separator") << "1.5" << -1 << "'1.5' is not a valid integer value.";
        QTest::newRow("past 32 bits") << "4294967296" << -1 << "'4294967296' is not a valid integer value.";
        QTest::newRow("trailing blank") << "31 " << -1 << "'31 ' is not a valid integer value.";
        const QString longPaste(40000, u'7');
        QTest::newRow("40,000 pasted digits") << longPaste << -1 << "'" + longPaste + "' is not a valid integer value.";
        // Pasted text can hold a NUL: the message carries all of it.
        QTest::newRow("pasted NUL") << QString::fromStdString("12\0ab"s) << -1
                                    << QString::fromStdString("'12\0ab' is not a valid integer value."s);
    }

    void saveConvertsFieldTexts()
    {
        QFETCH(QString, text);
        QFETCH(int, stored);
        QFETCH(QString, message);

        QCOMPARE(LoadRom(ImagePath), QStringList());
        Form->FieldByNumber(1)->setText(QStringLiteral("77")); // must not be written when a later field fails
        Form->FieldByNumber(20)->setText(text);

        QByteArray expected = Image(ImageSize);
        if (stored >= 0) {
            // Field 20 is the record's last byte, at 0x3DB7 + 19 = 0x3DCA, right before team 1.
            // When its text is refused, `expected` stays the untouched image, so no byte may reach
            // the file until all twenty texts are converted.
            expected[0x3DB7] = char(77);
            expected[0x3DB7 + 19] = static_cast<char>(stored);
        }
        QCOMPARE(ClickSave(), message.isEmpty() ? QStringList() : QStringList {message});
        QCOMPARE(ReadFile(ImagePath), expected);
        // The save leaves the typed text as it is: "007" is not replaced by "7".
        QCOMPARE(Field(20), text);
    }

    // One file dropped loads as one chosen in the dialog, which then starts
    // from it; the name's bytes are kept, UTF-8 or not.
    void droppedFileLoads_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("host");
        QTest::newRow("plain name") << QByteArray("dropped.gb") << QByteArray();
        QTest::newRow("blanks, # and non-ASCII") << QByteArray("R\xc3\xb6m #1 .gb") << QByteArray();
        QTest::newRow("not UTF-8") << QByteArray("rom-\xff\xfe.gb") << QByteArray();
        QTest::newRow("this machine by name") << QByteArray("dropped.gb") << QByteArray("localhost");
    }

    void droppedFileLoads()
    {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, host);
        const QByteArray path = QFile::encodeName(Folder.path()) + "/" + name;
        const QByteArray bytes = Image(ImageSize);
        // Made with system calls on the raw bytes, because a name that is not UTF-8 may not
        // survive the way through a QString.
        const int descriptor = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        QVERIFY(descriptor >= 0);
        const bool written = ::write(descriptor, bytes.constData(), std::size_t(bytes.size())) == bytes.size();
        ::close(descriptor);
        QVERIFY(written);

        QVERIFY(Drop(FileUri(path, host) + "\r\n"));
        QCOMPARE(User->ErrorTexts, QStringList());
        QCOMPARE(QByteArray::fromStdString(Form->EditorActions().RomFileName()), path);
        QVERIFY(TeamList()->isEnabled());
        QVERIFY(Button("SaveCurrentButton")->isEnabled());
        for (int n = 1; n <= 20; ++n)
            QCOMPARE(Field(n), ExpectedFieldText(0, n));
        QCOMPARE(LoadRom(QString()), QStringList());
        // Just one entry: the drop itself opens no dialog.
        QCOMPARE(User->DialogStartTexts, QStringList {QFile::decodeName(path)});
        ::unlink(path.constData());
    }

    // A drop of anything but one file is refused as it comes in, and a drop
    // that comes all the same changes nothing.
    void otherDropsAreRefused_data()
    {
        QTest::addColumn<QByteArray>("uris");
        // Built from Folder and not from ImagePath: the rows are made before init() runs, which is
        // where ImagePath is set.
        const QByteArray image = FileUri(QFile::encodeName(Folder.filePath(QStringLiteral("image.gb"))));
        QTest::newRow("two files") << image + "\r\n" + image + "\r\n";
        QTest::newRow("a folder") << FileUri(QFile::encodeName(Folder.path())) + "\r\n";
        QTest::newRow("a web address") << QByteArray("https://example.org/image.gb\r\n");
        QTest::newRow("another machine's file")
            << FileUri(QFile::encodeName(Folder.filePath(QStringLiteral("image.gb"))), "elsewhere.example") + "\r\n";
        QTest::newRow("nothing") << QByteArray();
    }

    void otherDropsAreRefused()
    {
        QFETCH(QByteArray, uris);
        const TBitmap before = Picture()->bitmap();
        QVERIFY(!Drop(uris));
        QCOMPARE(User->ErrorTexts, QStringList());
        QVERIFY(Form->EditorActions().RomFileName().empty());
        QVERIFY(!TeamList()->isEnabled());
        for (int n = 1; n <= 20; ++n)
            QVERIFY(!Form->FieldByNumber(n)->isEnabled());
        QCOMPARE(Picture()->bitmap().Pixels, before.Pixels);
        // Opening the dialog afterwards shows that a refused path is not remembered as the last
        // choice.
        QCOMPARE(LoadRom(QString()), QStringList());
        QCOMPARE(User->DialogStartTexts, QStringList {QString()});
    }

    // A dropped image that cannot be read reports it as a chosen one does.
    void droppedMissingFileReportsIt()
    {
        // The drop is taken although the file does not exist; only the load that follows notices,
        // and it opens the error box.
        QVERIFY(Drop(FileUri(QFile::encodeName(Folder.filePath(QStringLiteral("gone.gb")))) + "\r\n"));
        QCOMPARE(User->ErrorTexts, QStringList {"File not found."});
    }

    void saveFailsWhenTheImageIsGone()
    {
        QCOMPARE(LoadRom(ImagePath), QStringList());
        Form->FieldByNumber(1)->setText(QStringLiteral("not a number"));
        QFile::remove(ImagePath);
        // The open fails first: no field is looked at.
        QCOMPARE(ClickSave(), QStringList {"File not found."});
        // The failed save must not make a new file in place of the removed one.
        QVERIFY(!QFile::exists(ImagePath));
    }
};

// The class with Q_OBJECT is defined in this .cpp, so its moc output is included right below; the
// program would not link without it.
QTEST_MAIN(EditorActionsTest)
#include "EditorActionsTest.moc"
