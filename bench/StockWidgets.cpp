// The editor's window made of stock Qt widgets, the floor for its start-up
// and memory: the window table's group boxes, labels, drop-down list with
// its items, buttons and stat fields as QGroupBox, QLabel, QComboBox,
// QPushButton and QSpinBox, the built-in strip in a picture label, at the
// table's geometry in the editor's font.
//
// For the latency benchmark it does the editor's reads and writes the plain
// way: "Load Rom" takes the image named by TARNWICK_BENCH_ROM (nothing else
// when unset), a team picked reads its 20 bytes into the fields with one
// pread and shows its strip from TARNWICK_BENCH_PORTRAITS/<team>.bmp through
// QPixmap, and "Save Current" writes the fields back with one pwrite.

#include "form/TMainFormLayout.h"
#include "stats/TeamTable.h"

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QSpinBox>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

QString Text(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The family the editor settles on: its own, else the first stand-in found.
QString FontFamily()
{
    const QStringList installed = QFontDatabase::families();
    const QStringList wanted{Text(MainFormWindow.FontName), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")};
    for (const QString& family : wanted)
        if (installed.contains(family))
            return family;
    return QString();
}

QWidget* Make(const TControlLayout& control, QWidget* parent)
{
    const QString caption = Text(control.Caption);
    switch (control.Kind) {
    case TControlKind::GroupBox:
        return new QGroupBox(caption, parent);
    case TControlKind::Label:
        return new QLabel(caption, parent);
    case TControlKind::DropDownList: {
        auto* list = new QComboBox(parent);
        for (const std::string_view item : control.Items)
            list->addItem(Text(item));
        list->setCurrentIndex(control.SelectedItem);
        return list;
    }
    case TControlKind::PushButton:
        return new QPushButton(caption, parent);
    case TControlKind::Picture: {
        auto* picture = new QLabel(parent);
        picture->setPixmap(QPixmap(QStringLiteral(":/art/builtin-strip.bmp")));
        return picture;
    }
    case TControlKind::SpinField: {
        auto* field = new QSpinBox(parent);
        field->setRange(SpinField.MinValue, SpinField.MaxValue);
        field->setSingleStep(SpinField.Increment);
        return field;
    }
    }
    return nullptr;
}

// The window's reads and writes of the image, each with one system call.
class TStockActions {
public:
    explicit TStockActions(const QHash<QString, QWidget*>& made)
        : List(static_cast<QComboBox*>(made.value(QStringLiteral("TeamSelect")))),
          Picture(static_cast<QLabel*>(made.value(QStringLiteral("TeamAvatarsImage")))),
          Save(made.value(QStringLiteral("SaveCurrentButton")))
    {
        for (std::size_t i = 0; i < RecordSize; ++i)
            Fields[i] = static_cast<QSpinBox*>(made.value(QStringLiteral("StatsEdit%1").arg(i + 1)));
    }

    void LoadRom()
    {
        const char* rom = std::getenv("TARNWICK_BENCH_ROM");
        if (!rom)
            return;
        Rom = rom;
        List->setEnabled(true);
        Save->setEnabled(true);
        for (QSpinBox* field : Fields)
            field->setEnabled(true);
        LoadTeam();
    }

    void LoadTeam()
    {
        std::array<std::uint8_t, RecordSize> record {};
        const int file = open(Rom.c_str(), O_RDONLY | O_CLOEXEC);
        if (file < 0 || pread(file, record.data(), record.size(), Offset()) != static_cast<ssize_t>(record.size()))
            std::perror("stock-widgets: reading the record");
        if (file >= 0)
            close(file);
        for (std::size_t i = 0; i < RecordSize; ++i)
            Fields[i]->setValue(record[i]);
        const char* folder = std::getenv("TARNWICK_BENCH_PORTRAITS");
        Picture->setPixmap(QPixmap(QString::fromLocal8Bit(folder ? folder : ".") + u'/' + List->currentText().toLower()
            + QStringLiteral(".bmp")));
    }

    void SaveTeam()
    {
        std::array<std::uint8_t, RecordSize> record {};
        for (std::size_t i = 0; i < RecordSize; ++i)
            record[i] = static_cast<std::uint8_t>(Fields[i]->value());
        const int file = open(Rom.c_str(), O_WRONLY | O_CLOEXEC);
        if (file < 0 || pwrite(file, record.data(), record.size(), Offset()) != static_cast<ssize_t>(record.size()))
            std::perror("stock-widgets: writing the record");
        if (file >= 0)
            close(file);
    }

private:
    // The table's "$3DB7" and the like.
    off_t Offset() const
    {
        const std::string_view text = TeamOffsets[static_cast<std::size_t>(List->currentIndex())];
        return static_cast<off_t>(std::stoll(std::string(text.substr(1)), nullptr, 16));
    }

    QComboBox* List;
    QLabel* Picture;
    QWidget* Save;
    std::array<QSpinBox*, RecordSize> Fields {};
    std::string Rom;
};

} // namespace

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QFont font;
    if (const QString family = FontFamily(); !family.isEmpty())
        font.setFamily(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(-MainFormWindow.FontHeight);
    QApplication::setFont(font);

    QWidget window;
    window.setWindowTitle(Text(MainFormWindow.Caption));
    window.setFixedSize(MainFormWindow.ClientWidth, MainFormWindow.ClientHeight);
    // Parents come before their children in the table.
    QHash<QString, QWidget*> made;
    for (const TControlLayout& control : MainFormControls) {
        QWidget* widget = Make(control, control.Parent.empty() ? &window : made.value(Text(control.Parent)));
        const TBounds& bounds = control.Bounds;
        widget->setGeometry(bounds.Left, bounds.Top, bounds.Width, bounds.Height);
        widget->setEnabled(control.Enabled);
        widget->setObjectName(Text(control.Name));
        made.insert(Text(control.Name), widget);
    }
    TStockActions actions(made);
    QObject::connect(static_cast<QPushButton*>(made.value(QStringLiteral("LoadRomButton"))), &QPushButton::clicked,
        [&actions] { actions.LoadRom(); });
    QObject::connect(static_cast<QComboBox*>(made.value(QStringLiteral("TeamSelect"))), &QComboBox::activated,
        [&actions] { actions.LoadTeam(); });
    QObject::connect(static_cast<QPushButton*>(made.value(QStringLiteral("SaveCurrentButton"))),
        &QPushButton::clicked, [&actions] { actions.SaveTeam(); });
    window.show();
    return application.exec();
}
