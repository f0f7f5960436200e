#include "TErrorBox.h"

#include "ErrorBoxText.h"
#include "FormText.h"
#include "TEditorError.h"
#include "TMainFormLayout.h"

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <exception>
#include <new>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Descriptors held back for the error box. A failure caused by running out of
// descriptors must still reach the user, and showing a window takes a few
// (the X server's shared-memory segment, icon and font look-ups); without
// them the connection to the display breaks and the program ends.
class TDescriptorReserve {
public:
    static constexpr std::size_t Count = 8;

    void Hold()
    {
        while (Descriptors.size() < Count) {
            const int descriptor = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
            if (descriptor < 0)
                return;
            Descriptors.push_back(descriptor);
        }
    }

    void Release()
    {
        for (const int descriptor : Descriptors)
            ::close(descriptor);
        Descriptors.clear();
    }

private:
    std::vector<int> Descriptors;
};

TDescriptorReserve Reserve;

// Ctrl+C copies the whole box as text, as the system message box on Windows
// does: caption, message and button between dashed lines.
class TErrorMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->matches(QKeySequence::Copy)) {
            const QString rule = QStringLiteral("---------------------------\n");
            QString copied = rule + windowTitle() + u'\n' + rule + text() + u'\n' + rule;
            for (QAbstractButton* button : buttons())
                copied += button->text().remove(u'&') + u'\n';
            copied += rule;
            QGuiApplication::clipboard()->setText(copied);
            event->accept();
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
};

// The box itself; ShowErrorBox lends it the reserved descriptors.
void ShowBox(const QString& message)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> window = focus ? focus->window() : QApplication::activeWindow();

    QString title = QGuiApplication::applicationDisplayName();
    if (title.isEmpty())
        title = FormText(MainFormWindow.Caption);

    // Every character counted, NULs included.
    const QByteArray utf8 = message.toUtf8();
    const QString shown = QString::fromStdString(ErrorBoxText(std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
    TErrorMessageBox box(QMessageBox::Critical, title, shown, QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();

    if (window && !window->isActiveWindow())
        window->activateWindow();
    if (focus && !focus->hasFocus())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

} // namespace

void ShowErrorBox(const QString& message)
{
    Reserve.Release();
    ShowBox(message);
    Reserve.Hold();
}

void RunHandler(const std::function<void()>& handler)
{
    // The one place where failures stop: none may unwind through Qt's frames.
    Reserve.Hold();
    try {
        handler();
    } catch (const TEditorError& error) {
        // The descriptors go back first: even reading the error may need one
        // (a sanitized build checks its type against the memory map).
        Reserve.Release();
        ShowErrorBox(QString::fromStdString(error.Message()));
    } catch (const std::bad_alloc&) {
        Reserve.Release();
        ShowErrorBox(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        Reserve.Release();
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}
