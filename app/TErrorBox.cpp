#include "TErrorBox.h"

#include "TEditorError.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPointer>

#include <exception>
#include <new>

namespace {

const QString DefaultTitle = QStringLiteral("Tarnwick Editor");

} // namespace

QString ErrorBoxText(const QString& message)
{
    // Anything above '.' gets a period: letters, digits, but also '/' or ':'.
    if (!message.isEmpty() && message.back().unicode() > u'.')
        return message + u'.';
    return message;
}

void ShowErrorBox(const QString& message)
{
    const QPointer<QWidget> focus = QApplication::focusWidget();
    const QPointer<QWidget> window = focus ? focus->window() : QApplication::activeWindow();

    QString title = QGuiApplication::applicationDisplayName();
    if (title.isEmpty())
        title = DefaultTitle;

    QMessageBox box(QMessageBox::Critical, title, ErrorBoxText(message), QMessageBox::Ok);
    box.setTextFormat(Qt::PlainText);
    box.setWindowModality(Qt::ApplicationModal);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();

    if (window && !window->isActiveWindow())
        window->activateWindow();
    if (focus && !focus->hasFocus())
        focus->setFocus(Qt::ActiveWindowFocusReason);
}

void RunHandler(const std::function<void()>& handler)
{
    // The one place where failures stop: none may unwind through Qt's frames.
    try {
        handler();
    } catch (const TEditorError& error) {
        ShowErrorBox(QString::fromStdString(error.what()));
    } catch (const std::bad_alloc&) {
        ShowErrorBox(QStringLiteral("Out of memory"));
    } catch (const std::exception& error) {
        ShowErrorBox(QString::fromUtf8(error.what()));
    }
}
