// The editor's window made of stock Qt widgets, the floor for its start-up
// and memory: the window table's group boxes, labels, drop-down list with
// its items, buttons and stat fields as QGroupBox, QLabel, QComboBox,
// QPushButton and QSpinBox, the built-in strip in a picture label, at the
// table's geometry in the editor's font.

#include "form/TMainFormLayout.h"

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
        made.insert(Text(control.Name), widget);
    }
    window.show();
    return application.exec();
}
