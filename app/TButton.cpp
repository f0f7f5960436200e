/*
 * Clicks the button when EnterClicksButton accepts the key press and leaves other keys to
 * QPushButton.
 */
#include "app/TButton.h"

#include "form/WindowRules.h"

#include <QKeyEvent>

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setAutoDefault(false);
    setDefault(false);
}

void TButton::keyPressEvent(QKeyEvent* event)
{
    if (EnterClicksButton(event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter, event->isAutoRepeat())) {
        // clicked() comes a moment later, once this handler has returned.
        animateClick();
        event->accept();
        return;
    }
    QPushButton::keyPressEvent(event);
}
