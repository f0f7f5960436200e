#include "TMainForm.h"

#include "TButton.h"
#include "TDropDownList.h"
#include "TErrorBox.h"
#include "TGroupBox.h"
#include "TImageBox.h"
#include "TSpinEdit.h"
#include "ProgramLocation.h"
#include "TeamTable.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeDatabase>
#include <QScreen>
#include <QSettings>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <stdexcept>

namespace {

constexpr QSize ClientSize(353, 298);
constexpr int FieldColumnStep = 56;
constexpr int FieldRowStep = 32;

// The sizes are those of the font the layout was drawn for; where the font
// found here needs more room, the label grows to the right and down.
QLabel* MakeLabel(const char* name, const QString& caption, QRect geometry, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    const QFontMetrics metrics(label->font());
    const QRect ink = metrics.boundingRect(caption);
    const QSize needed(std::max(metrics.horizontalAdvance(caption), ink.right() + 1), metrics.height());
    label->setGeometry(QRect(geometry.topLeft(), geometry.size().expandedTo(needed)));
    return label;
}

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

} // namespace

// Enter in the name box confirms a typed full path itself. The dialog's own
// choice goes by the selection in its list, which goes stale when a folder
// is removed and made again while the dialog is hidden; Enter then did
// nothing. As in the dialog, a folder is opened instead, and the named file,
// or even its folder, need not exist. A name without a folder is left to the
// dialog, which finds it in the folder shown.
class TConfirmOnEnter : public QObject {
public:
    explicit TConfirmOnEnter(QFileDialog* dialog) : QObject(dialog), Dialog(dialog) {}

    // The path confirmed by Enter in the last use, or empty.
    QString Confirmed;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* nameBox = qobject_cast<QLineEdit*>(watched);
        if ((key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) || !nameBox)
            return QObject::eventFilter(watched, event);
        const QString path = FullPath(nameBox->text());
        if (path.isEmpty())
            return QObject::eventFilter(watched, event);

        if (QFileInfo(path).isDir()) {
            Dialog->setDirectory(path);
            nameBox->clear();
        } else {
            Confirmed = path;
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
};

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Actions(*this)
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("Tarnwick Editor"));
    setFixedSize(ClientSize);

    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    // The first family installed, so the font is matched once; Liberation
    // Sans has nearly the widths of MS Sans Serif at this size.
    QFont font;
    const QStringList installed = QFontDatabase::families();
    for (const char* family : {"MS Sans Serif", "Microsoft Sans Serif", "Liberation Sans", "Arimo", "Arial"}) {
        if (installed.contains(QLatin1String(family))) {
            font.setFamily(QString::fromLatin1(family));
            break;
        }
    }
    font.setStyleHint(QFont::SansSerif);
    // The file dialog and the error box take the same family at their own size.
    QFont applicationFont = QApplication::font();
    applicationFont.setFamily(font.family());
    applicationFont.setStyleHint(QFont::SansSerif);
    QApplication::setFont(applicationFont);
    font.setPixelSize(11);
    setFont(font);

    ActionsGroupBox = new TGroupBox(QStringLiteral("Actions"), this);
    ActionsGroupBox->setObjectName(QStringLiteral("ActionsGroupBox"));
    ActionsGroupBox->setGeometry(8, 192, 337, 97);

    TeamSelectLabel = MakeLabel("TeamSelectLabel", QStringLiteral("Team Select:"), {8, 16, 63, 13}, ActionsGroupBox);

    TeamSelect = new TDropDownList(ActionsGroupBox);
    TeamSelect->setObjectName(QStringLiteral("TeamSelect"));
    TeamSelect->setGeometry(8, 32, 321, 21);
    for (const std::string_view name : TeamNames)
        TeamSelect->addItem(QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())));
    TeamSelect->setCurrentIndex(0);
    TeamSelect->setEnabled(false);

    LoadRomButton = new TButton(QStringLiteral("Load Rom"), ActionsGroupBox);
    LoadRomButton->setObjectName(QStringLiteral("LoadRomButton"));
    LoadRomButton->setGeometry(8, 64, 153, 25);

    SaveCurrentButton = new TButton(QStringLiteral("Save Current"), ActionsGroupBox);
    SaveCurrentButton->setObjectName(QStringLiteral("SaveCurrentButton"));
    SaveCurrentButton->setGeometry(168, 64, 161, 25);
    SaveCurrentButton->setEnabled(false);

    StatsGroupBox = new TGroupBox(QStringLiteral("Stats"), this);
    StatsGroupBox->setObjectName(QStringLiteral("StatsGroupBox"));
    StatsGroupBox->setGeometry(8, 8, 337, 169);

    LabelHP = MakeLabel("LabelHP", QStringLiteral("HP"), {10, 48, 15, 13}, StatsGroupBox);
    LabelPower = MakeLabel("LabelPower", QStringLiteral("Power"), {10, 80, 30, 13}, StatsGroupBox);
    LabelSpeed = MakeLabel("LabelSpeed", QStringLiteral("Speed"), {10, 112, 31, 13}, StatsGroupBox);
    LabelDefence = MakeLabel("LabelDefence", QStringLiteral("Defence"), {10, 144, 41, 13}, StatsGroupBox);

    TeamAvatarsImage = new TImageBox(StatsGroupBox);
    TeamAvatarsImage->setObjectName(QStringLiteral("TeamAvatarsImage"));
    TeamAvatarsImage->setGeometry(56, 16, 272, 16);
    QFile strip(QStringLiteral(":/art/builtin-strip.bmp"));
    if (strip.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = strip.readAll();
        TeamAvatarsImage->setBitmapData(
            {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
    }

    QWidget* previous = SaveCurrentButton;
    for (int number = 1; number <= StatFieldCount; ++number) {
        const int column = (number - 1) / 4;
        const int row = (number - 1) % 4;
        auto* field = new TSpinEdit(StatsGroupBox);
        field->setObjectName(QStringLiteral("StatsEdit%1").arg(number));
        field->setGeometry(56 + FieldColumnStep * column, 40 + FieldRowStep * row, 49, 22);
        field->setEnabled(false);
        setTabOrder(previous, field);
        previous = field;
    }
    setTabOrder(TeamSelect, LoadRomButton);
    setTabOrder(LoadRomButton, SaveCurrentButton);

    connect(LoadRomButton, &QPushButton::clicked, this, &TMainForm::LoadRomButtonClick);
    connect(TeamSelect, &TDropDownList::selected, this, &TMainForm::TeamSelectSelect);
    connect(SaveCurrentButton, &QPushButton::clicked, this, &TMainForm::SaveCurrentButtonClick);

    LoadRomButton->setFocus();
}

TMainForm::~TMainForm()
{
    // Before the icon provider it uses.
    delete OpenRom;
}

void TMainForm::paintEvent(QPaintEvent* event)
{
    // The icon waits until the window has been painted once: looking up Qt's
    // image readers is a noticeable part of start-up.
    if (!IconSet) {
        IconSet = true;
        QTimer::singleShot(0, this, [] {
            QIcon icon;
            for (int size : {16, 24, 32, 48})
                icon.addFile(QStringLiteral(":/art/icons/tarnwick-%1.png").arg(size), QSize(size, size));
            // Dialogs and the error box carry it too.
            QApplication::setWindowIcon(icon);
        });
    }
    QWidget::paintEvent(event);
}

void TMainForm::showEvent(QShowEvent* event)
{
    if (!Placed) {
        Placed = true;
        PlaceOnDesktop();
    }
    QWidget::showEvent(event);
}

bool TMainForm::event(QEvent* event)
{
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Expose:
    case QEvent::UpdateRequest:
    case QEvent::WindowActivate:
        PlaceWithFrame();
        break;
    default:
        break;
    }
    return handled;
}

void TMainForm::PlaceWithFrame()
{
    // The frame is known only once the window manager has put it round the
    // window (as far as it tells); placed before that, the window is centred
    // again, once, with its frame.
    if (!Placed || PlacedWithFrame || !windowHandle())
        return;
    if (windowHandle()->frameMargins().isNull())
        return;
    PlaceOnDesktop();
}

void TMainForm::PlaceOnDesktop()
{
    // The whole window, frame included, centred on all monitors together.
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect desktop = screen->virtualGeometry();
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    PlacedWithFrame = !frame.isNull();
    const QSize outer = size().grownBy(frame);
    const QPoint corner(desktop.x() + (desktop.width() - outer.width()) / 2,
        desktop.y() + (desktop.height() - outer.height()) / 2);
    // Before the frame is known, move() places the window's outer corner; once
    // it is known, the client area is placed inside it.
    if (PlacedWithFrame)
        setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
    else
        move(corner);
}

void TMainForm::LoadRomButtonClick()
{
    RunHandler([this] { Actions.LoadRomButtonClick(); });
}

void TMainForm::TeamSelectSelect()
{
    RunHandler([this] { Actions.TeamSelectSelect(); });
}

void TMainForm::SaveCurrentButtonClick()
{
    RunHandler([this] { Actions.SaveCurrentButtonClick(); });
}

TSpinEdit* TMainForm::FieldByNumber(int number) const
{
    auto* field = findChild<TSpinEdit*>(QStringLiteral("StatsEdit%1").arg(number));
    if (!field)
        throw std::out_of_range("no stat field " + std::to_string(number));
    return field;
}

std::string TMainForm::FieldText(int number) const
{
    return FieldByNumber(number)->text().toStdString();
}

void TMainForm::SetFieldText(int number, const std::string& text)
{
    FieldByNumber(number)->setText(QString::fromStdString(text));
}

void TMainForm::SetFieldEnabled(int number, bool enabled)
{
    FieldByNumber(number)->setEnabled(enabled);
}

int TMainForm::TeamIndex() const
{
    return TeamSelect->currentIndex();
}

std::string TMainForm::TeamText() const
{
    return TeamSelect->currentText().toStdString();
}

void TMainForm::SetTeamSelectEnabled(bool enabled)
{
    TeamSelect->setEnabled(enabled);
}

void TMainForm::SetSaveCurrentEnabled(bool enabled)
{
    SaveCurrentButton->setEnabled(enabled);
}

void TMainForm::LoadTeamPicture(const std::string& path)
{
    TeamAvatarsImage->loadFromFile(path);
}

QFileDialog* TMainForm::OpenRomDialog()
{
    // Made on first use: building a file dialog lists a folder, which
    // start-up should not pay for.
    if (!OpenRom) {
        // The dialog keeps its folders, history and view in the user's Qt
        // settings, saving them when destroyed and reading them back when
        // made. Nothing is remembered between runs, so those settings lie in
        // a folder that can never exist: nothing is read, nothing written.
        for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope})
            QSettings::setPath(QSettings::NativeFormat, scope, QStringLiteral("/dev/null"));
        OpenRom = new QFileDialog(this);
        OpenRom->setObjectName(QStringLiteral("OpenRom"));
        OpenRom->setOption(QFileDialog::DontUseNativeDialog);
        OpenRom->setFileMode(QFileDialog::AnyFile);
        OpenRom->setAcceptMode(QFileDialog::AcceptOpen);
        OpenRom->setNameFilter(QStringLiteral("GB Rom (*.gb)"));
        OpenRom->setWindowTitle(QString());
        OpenRom->setWindowModality(Qt::ApplicationModal);
        OpenRom->setSizeGripEnabled(true);
        OpenRomIcons = std::make_unique<TNameOnlyIconProvider>();
        OpenRom->setIconProvider(OpenRomIcons.get());
        OpenRomEnter = new TConfirmOnEnter(OpenRom);
        if (auto* nameBox = OpenRom->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            nameBox->installEventFilter(OpenRomEnter);
    }
    return OpenRom;
}

bool TMainForm::RunOpenRomDialog(std::string& path)
{
    QFileDialog* dialog = OpenRomDialog();
    auto* nameBox = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (!LastChosenPath.isEmpty())
        dialog->selectFile(LastChosenPath);
    // The name box shows the whole path chosen last, not only its name, and
    // nothing of what a cancelled use typed.
    if (nameBox) {
        nameBox->setText(LastChosenPath);
        nameBox->selectAll();
    }

    // Horizontally centred on the active window's monitor, a third of the
    // remaining height above it.
    const QWidget* active = QApplication::activeWindow() ? QApplication::activeWindow() : this;
    if (const QScreen* screen = active->screen()) {
        const QRect monitor = screen->geometry();
        if (!dialog->testAttribute(Qt::WA_Resized))
            dialog->resize(dialog->sizeHint());
        const QSize size = dialog->frameGeometry().size().expandedTo(dialog->size());
        dialog->move(monitor.x() + (monitor.width() - size.width()) / 2,
            monitor.y() + (monitor.height() - size.height()) / 3);
    }

    OpenRomEnter->Confirmed.clear();
    const int result = dialog->exec();
    // A name typed quickly can leave the name box's completion list open.
    if (nameBox && nameBox->completer() && nameBox->completer()->popup())
        nameBox->completer()->popup()->hide();
    if (result != QDialog::Accepted)
        return false;
    if (!OpenRomEnter->Confirmed.isEmpty())
        LastChosenPath = OpenRomEnter->Confirmed;
    else if (!dialog->selectedFiles().isEmpty())
        LastChosenPath = dialog->selectedFiles().constFirst();
    else
        return false;
    // File names are bytes to the system, whatever their encoding.
    path = QFile::encodeName(LastChosenPath).toStdString();
    return true;
}

std::string TMainForm::ProgramDirectory() const
{
    return ::ProgramDirectory();
}
