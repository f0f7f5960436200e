#include "app/TOpenRomDialog.h"

#include "app/FormText.h"
#include "app/TErrorBox.h"
#include "form/TMainFormLayout.h"
#include "form/WindowRules.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QScreen>
#include <QSettings>
#include <QWindow>

namespace {

// Icons and type names from the file's name alone. The toolkit's own guess
// reads the first bytes of a file whose name says nothing, and reading some
// files (/proc/kmsg, a device) blocks the window for good.
class TNameOnlyIconProvider : public QFileIconProvider {
public:
    using QFileIconProvider::icon;

    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot())
            return icon(Drive);
        return icon(info.isDir() ? Folder : File);
    }

    QString type(const QFileInfo& info) const override
    {
        if (!info.isFile())
            return QFileIconProvider::type(info);
        const QMimeType mime = Types.mimeTypeForFile(info.fileName(), QMimeDatabase::MatchExtension);
        return mime.comment().isEmpty() ? mime.name() : mime.comment();
    }

private:
    QMimeDatabase Types;
};

// A chosen path as the dialog's own choice would name it: no "." or ".."
// steps, no doubled separators. A closing "/" stays: it says the name is a
// folder, and the system then tells whether it is one.
QString CleanChosenPath(const QString& path)
{
    QString clean = QDir::cleanPath(path);
    if (path.endsWith(u'/') && !clean.endsWith(u'/'))
        clean += u'/';
    return clean;
}

// The folder to open for a path chosen before: the one it names, or the
// nearest above that still exists.
QString FolderOf(const QString& path)
{
    QString folder = QFileInfo(QDir::cleanPath(path)).absolutePath();
    while (!QFileInfo(folder).isDir()) {
        const QString above = QFileInfo(folder).absolutePath();
        if (above == folder)
            break;
        folder = above;
    }
    return folder;
}

} // namespace

// Enter in the name box confirms a typed full path itself. The dialog's own
// choice goes by the selection in its list, which goes stale when a folder
// is removed and made again while the dialog is hidden; Enter then did
// nothing. As in the dialog, a folder is opened instead, and the named file,
// or even its folder, need not exist. A name without a folder is left to the
// dialog, which finds it in the folder shown or takes the file selected.
// While the name box's completion list is open, the list takes the keys and
// hands them to the name box past its filters; Enter there closes the list
// and goes to the name box as if the list had been closed.
class TConfirmOnEnter : public QObject {
public:
    TConfirmOnEnter(QFileDialog* dialog, QLineEdit* nameBox) : QObject(dialog), Dialog(dialog), NameBox(nameBox)
    {
        NameBox->installEventFilter(this);
        if (QCompleter* completer = NameBox->completer()) {
            // Watched after the completer's own filter is in place, so this
            // one runs first.
            CompletionList = completer->popup();
            CompletionList->installEventFilter(this);
        }
    }

    // The path confirmed by Enter in the last use, or empty.
    QString Confirmed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress || (watched != NameBox && watched != CompletionList))
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter)
            return QObject::eventFilter(watched, event);
        if (watched == CompletionList) {
            CompletionList->hide();
            QKeyEvent again(key->type(), key->key(), key->modifiers(), key->text(), key->isAutoRepeat(), key->count());
            QCoreApplication::sendEvent(NameBox, &again);
            return true;
        }
        const QString path = FullPath(NameBox->text());
        if (path.isEmpty())
            return QObject::eventFilter(watched, event);

        if (QFileInfo(path).isDir()) {
            Dialog->setDirectory(path);
            NameBox->clear();
        } else {
            Confirmed = CleanChosenPath(path);
            // Public in QDialog; the dialog's own done() runs.
            static_cast<QDialog*>(Dialog)->done(QDialog::Accepted);
        }
        return true;
    }

private:
    // The typed text as a full path ("~" being the home folder), or empty
    // when it names no folder.
    static QString FullPath(const QString& text)
    {
        if (text == u'~' || text.startsWith(QStringLiteral("~/")))
            return QDir::homePath() + text.mid(1);
        if (text.startsWith(u'/'))
            return text;
        return QString();
    }

    QFileDialog* Dialog;
    QLineEdit* NameBox;
    QWidget* CompletionList = nullptr;
};

TOpenRomDialog::TOpenRomDialog(QWidget* owner) : Owner(owner) {}

TOpenRomDialog::~TOpenRomDialog()
{
    // Before the icon provider it uses.
    delete OpenRom;
}

QLineEdit* TOpenRomDialog::NameBox(const QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

QFileDialog* TOpenRomDialog::Dialog()
{
    // Made on first use: building a file dialog lists a folder, which
    // start-up should not pay for.
    if (OpenRom)
        return OpenRom;
    // The dialog keeps its folders, history and view in the user's Qt
    // settings, saving them when destroyed and reading them back when made.
    // Nothing is remembered between runs, so those settings lie in a folder
    // that can never exist: nothing is read, nothing written.
    for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
        QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null"));
    OpenRom = new QFileDialog(Owner);
    OpenRom->setObjectName(FormText(OpenRomDialog.Name));
    OpenRom->setOption(QFileDialog::DontUseNativeDialog);
    OpenRom->setFileMode(QFileDialog::AnyFile);
    OpenRom->setAcceptMode(QFileDialog::AcceptOpen);
    OpenRom->setNameFilter(FormText(OpenRomDialog.FilterName));
    OpenRom->setWindowTitle(QString());
    OpenRom->setWindowModality(Qt::ApplicationModal);
    OpenRom->setSizeGripEnabled(true);
    OpenRom->installEventFilter(this);
    Icons = std::make_unique<TNameOnlyIconProvider>();
    OpenRom->setIconProvider(Icons.get());
    if (QLineEdit* nameBox = NameBox(OpenRom))
        ConfirmOnEnter = new TConfirmOnEnter(OpenRom, nameBox);
    return OpenRom;
}

namespace {

// While the window manager puts its frame round the shown dialog, Qt can
// report margins of a frame in transit (one side only, or negative ones).
bool IsSettledFrame(const QMargins& frame)
{
    return !frame.isNull() && frame.left() >= 0 && frame.top() >= 0 && frame.bottom() >= 0
        && frame.left() == frame.right();
}

// A window's frame once the window manager has settled it round the window.
std::optional<TFrameMargins> SettledFrameOf(const QWidget* window)
{
    const QMargins frame = window && window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (!IsSettledFrame(frame))
        return std::nullopt;
    return TFrameMargins{frame.left(), frame.top(), frame.right(), frame.bottom()};
}

} // namespace

void TOpenRomDialog::PlaceOnMonitor()
{
    // Horizontally centred on the active window's monitor, a third of the
    // remaining height above it, frame included.
    if (!OpenRom->testAttribute(Qt::WA_Resized))
        OpenRom->resize(OpenRom->sizeHint());
    // Qt forgets the frame while the dialog is hidden; the window manager
    // puts the same one round it again.
    if (const auto frame = SettledFrameOf(OpenRom))
        Frame = frame;
    const TFrameMargins placedWith = FrameToPlaceWith(Frame, SettledFrameOf(Owner).value_or(TFrameMargins{}));
    const QSize outer = OpenRom->size().grownBy(
        QMargins(placedWith.Left, placedWith.Top, placedWith.Right, placedWith.Bottom));
    const TPoint corner = PlacedOnMonitor(
        {Monitor.x(), Monitor.y(), Monitor.width(), Monitor.height()}, outer.width(), outer.height());
    // move() places the frame's outer corner.
    OpenRom->move(corner.X, corner.Y);
    PlacedWithFrame = Frame.has_value();
}

bool TOpenRomDialog::eventFilter(QObject* watched, QEvent* event)
{
    // The frame is known only once the window manager has put it round the
    // shown dialog: placed before that, the dialog is placed again, once.
    if (watched == OpenRom && !PlacedWithFrame && OpenRom->isVisible() && OpenRom->windowHandle()) {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Paint:
        case QEvent::WindowActivate:
            if (IsSettledFrame(OpenRom->windowHandle()->frameMargins()))
                PlaceOnMonitor();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

void TOpenRomDialog::StartFrom(const std::string& path)
{
    NameBoxStart.Confirmed(QFile::decodeName(QByteArray::fromStdString(path)));
}

bool TOpenRomDialog::Run(std::string& path)
{
    // Descriptors held back for the error box would starve the dialog.
    const TToolkitDescriptors forTheDialog;
    QFileDialog* dialog = Dialog();
    QLineEdit* nameBox = NameBox(dialog);
    if (!NameBoxStart.Text().isEmpty())
        dialog->setDirectory(FolderOf(NameBoxStart.Text()));
    // Nothing of what a cancelled use typed.
    if (nameBox) {
        nameBox->setText(NameBoxStart.Text());
        nameBox->selectAll();
    }
    const QWidget* active = QApplication::activeWindow() ? QApplication::activeWindow() : Owner;
    if (const QScreen* screen = active ? active->screen() : nullptr) {
        Monitor = screen->geometry();
        PlaceOnMonitor();
    } else {
        // No monitor to place it on: the window manager's choice stands.
        PlacedWithFrame = true;
    }

    if (ConfirmOnEnter)
        ConfirmOnEnter->Confirmed.clear();
    const int result = dialog->exec();
    // A name typed quickly can leave the name box's completion list open.
    if (nameBox && nameBox->completer() && nameBox->completer()->popup())
        nameBox->completer()->popup()->hide();
    if (result != QDialog::Accepted)
        return false;
    if (ConfirmOnEnter && !ConfirmOnEnter->Confirmed.isEmpty())
        NameBoxStart.Confirmed(ConfirmOnEnter->Confirmed);
    else if (!dialog->selectedFiles().isEmpty())
        NameBoxStart.Confirmed(CleanChosenPath(dialog->selectedFiles().constFirst()));
    else
        return false;
    // File names are bytes to the system, whatever their encoding.
    path = QFile::encodeName(NameBoxStart.Text()).toStdString();
    return true;
}
