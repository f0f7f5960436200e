#include "app/TMainForm.h"

#include "app/AccessibleControls.h"
#include "app/FormText.h"
#include "platform/ProgramLocation.h"
#include "app/TButton.h"
#include "app/TFormFont.h"
#include "app/TDropDownList.h"
#include "app/TErrorBox.h"
#include "app/TGroupBox.h"
#include "app/TImageBox.h"
#include "form/TMainFormLayout.h"
#include "form/WindowRules.h"
#include "app/TOpenRomDialog.h"
#include "app/TSpinEdit.h"
#include "form/AccessibleNames.h"
#include "stats/RomDrop.h"

#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QMimeData>
#include <QScreen>
#include <QSysInfo>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>

namespace {

// Qt would scale the whole window by the screen's dpi, portrait strip
// included. The window scales itself by its font's text height instead, as
// the Windows window does, so Qt's scaling is left off: a pixel of the window
// is a pixel of the screen. A scaling the user asks Qt for still holds.
void KeepScreenPixels()
{
    if (!qEnvironmentVariableIsSet("QT_ENABLE_HIGHDPI_SCALING"))
        qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
}
Q_CONSTRUCTOR_FUNCTION(KeepScreenPixels)

// Each edge is scaled on its own, so neighbours that meet in the table meet
// on the screen too.
QRect Geometry(const TBounds& bounds, const TLayoutScale& scale)
{
    const int left = scale(bounds.Left);
    const int top = scale(bounds.Top);
    return {left, top, scale(bounds.Left + bounds.Width) - left, scale(bounds.Top + bounds.Height) - top};
}

// The sizes are those of the font the layout was drawn for.
QLabel* MakeLabel(const QString& caption, QRect geometry, QWidget* parent)
{
    auto* label = new QLabel(caption, parent);
    const QFontMetrics metrics(label->font());
    const QRect ink = metrics.boundingRect(caption);
    const TBounds fitted = FittedLabel({geometry.x(), geometry.y(), geometry.width(), geometry.height()},
        std::max(metrics.horizontalAdvance(caption), ink.right() + 1), metrics.height());
    label->setGeometry(fitted.Left, fitted.Top, fitted.Width, fitted.Height);
    return label;
}

QWidget* MakeControl(const TControlLayout& control, QWidget* parent, const TLayoutScale& scale)
{
    const QString caption = FormText(control.Caption);
    QWidget* widget = nullptr;
    switch (control.Kind) {
    case TControlKind::GroupBox: {
        auto* box = new TGroupBox(caption, parent);
        box->setCaptionIndent(scale(TGroupBox::DesignCaptionLeft), scale(TGroupBox::DesignCaptionPadding));
        widget = box;
        break;
    }
    case TControlKind::Label:
        return MakeLabel(caption, Geometry(control.Bounds, scale), parent);
    case TControlKind::DropDownList: {
        auto* list = new TDropDownList(parent);
        list->setItems(control.Items);
        list->setCurrentIndex(control.SelectedItem);
        list->setItemHeight(scale(ListItemHeight));
        widget = list;
        break;
    }
    case TControlKind::PushButton:
        widget = new TButton(caption, parent);
        break;
    case TControlKind::Picture: {
        // Always drawn without the colour of its bottom-left pixel.
        auto* picture = new TImageBox(parent);
        QFile strip(QStringLiteral(":/art/builtin-strip.bmp"));
        picture->setGeometry(Geometry(control.Bounds, scale));
        if (strip.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = strip.readAll();
            picture->setBitmapData(
                {reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size())});
        }
        widget = picture;
        break;
    }
    case TControlKind::SpinField: {
        auto* field = new TSpinEdit(parent);
        field->setText(caption);
        field->setArrowWidth(scale(SpinField.ArrowWidth));
        widget = field;
        break;
    }
    }
    widget->setGeometry(Geometry(control.Bounds, scale));
    return widget;
}

// What a drag brings, as text/uri-list names it. A local file keeps the
// bytes of its name, which need not be UTF-8; any other address is no file.
std::vector<TDroppedItem> DroppedItems(const QMimeData* data)
{
    std::vector<TDroppedItem> items;
    if (!data || !data->hasUrls())
        return items;
    for (const QUrl& url : data->urls()) {
        TDroppedItem item;
        const QString host = url.host();
        const bool local = url.isLocalFile()
            && (host.isEmpty() || host == QLatin1String("localhost") || host == QSysInfo::machineHostName());
        if (local) {
            item.Path = QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString();
            // A name that is not there yet is the file's to report, as one
            // typed into the file dialog is.
            struct stat status {};
            const bool folder = ::stat(item.Path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
            item.Kind = folder ? TDroppedKind::Folder : TDroppedKind::File;
        }
        items.push_back(std::move(item));
    }
    return items;
}

std::optional<std::string> DroppedRom(const QMimeData* data)
{
    return DroppedRomPath(DroppedItems(data));
}

} // namespace

TMainForm::TMainForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
              | Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      Actions(*this), OpenRom(std::make_unique<TOpenRomDialog>(this))
{
    InstallAccessibleControls();
    setObjectName(FormText(MainFormWindow.Name));
    setWindowTitle(FormText(MainFormWindow.Caption));
    setAcceptDrops(true);

    QPalette buttonFace = palette();
    buttonFace.setColor(QPalette::Window, buttonFace.color(QPalette::Button));
    setPalette(buttonFace);
    setAutoFillBackground(true);

    const QString family = FontFamily();
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int dpi = screen ? qRound(screen->logicalDotsPerInchY()) : MainFormWindow.DesignDpi;
    const QFont font = FormFont(family, dpi);
    // The file dialog and the error box take the same family at their own size.
    QFont applicationFont = QApplication::font();
    applicationFont.setFamily(font.family());
    applicationFont.setStyleHint(QFont::SansSerif);
    QApplication::setFont(applicationFont);
    setFont(font);
    // The whole window grows with the font's text height.
    const TLayoutScale scale = ScaleFor(font, family, dpi);
    setFixedSize(scale(MainFormWindow.ClientWidth), scale(MainFormWindow.ClientHeight));

    QHash<QString, QWidget*> made;
    for (const TControlLayout* control : MainFormCreationOrder) {
        QWidget* parentWidget = control->Parent.empty() ? this : made.value(FormText(control->Parent));
        QWidget* widget = MakeControl(*control, parentWidget, scale);
        widget->setObjectName(FormText(control->Name));
        widget->setEnabled(control->Enabled);
        widget->setAccessibleName(FormText(AccessibleName(*control)));
        made.insert(widget->objectName(), widget);
    }
    for (std::size_t i = 1; i < MainFormTabSequence.size(); ++i)
        setTabOrder(made.value(FormText(MainFormTabSequence[i - 1]->Name)),
            made.value(FormText(MainFormTabSequence[i]->Name)));

    TeamSelect = findChild<TDropDownList*>(QStringLiteral("TeamSelect"));
    LoadRomButton = findChild<TButton*>(QStringLiteral("LoadRomButton"));
    SaveCurrentButton = findChild<TButton*>(QStringLiteral("SaveCurrentButton"));
    TeamAvatarsImage = findChild<TImageBox*>(QStringLiteral("TeamAvatarsImage"));

    connect(LoadRomButton, &QPushButton::clicked, this, &TMainForm::LoadRomButtonClick);
    connect(TeamSelect, &TDropDownList::selected, this, &TMainForm::TeamSelectSelect);
    connect(SaveCurrentButton, &QPushButton::clicked, this, &TMainForm::SaveCurrentButtonClick);

    LoadRomButton->setFocus();
}

TMainForm::~TMainForm() = default;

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
    const TPoint centred = CentredOnDesktop(
        {desktop.x(), desktop.y(), desktop.width(), desktop.height()}, outer.width(), outer.height());
    const QPoint corner(centred.X, centred.Y);
    // Before the frame is known, move() places the window's outer corner; once
    // it is known, the client area is placed inside it.
    if (PlacedWithFrame)
        setGeometry(QRect(corner + QPoint(frame.left(), frame.top()), size()));
    else
        move(corner);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Refused here, a drop of anything else is never offered.
    if (DroppedRom(event->mimeData()))
        event->acceptProposedAction();
}

void TMainForm::dragMoveEvent(QDragMoveEvent* event)
{
    if (DroppedRom(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    const std::optional<std::string> path = DroppedRom(event->mimeData());
    if (!path) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // Loaded once the drag has ended: an error box would keep the drag's
    // source waiting for the drop's end.
    QTimer::singleShot(0, this, [this, dropped = *path] { RunHandler([&] { Actions.RomFileDropped(dropped); }); });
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
    TSpinEdit* field = nullptr;
    if (number >= 1 && number <= StatFieldCount)
        field = findChild<TSpinEdit*>(FormText(StatFieldName(number)));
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
    return OpenRom->Dialog();
}

bool TMainForm::RunOpenRomDialog(std::string& path)
{
    return OpenRom->Run(path);
}

void TMainForm::SetOpenRomDialogPath(const std::string& path)
{
    OpenRom->StartFrom(path);
}

std::string TMainForm::ProgramDirectory() const
{
    return ::ProgramDirectory();
}
