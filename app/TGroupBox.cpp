/*
 * Paints the whole group box without QGroupBox's own painting: a two-tone frame, then a background
 * patch that opens a gap in its top line, then the caption in that gap.
 */
#include "app/TGroupBox.h"

#include <QPainter>
#include <QStyle>

TGroupBox::TGroupBox(const QString& caption, QWidget* parent) : QGroupBox(caption, parent) {}

void TGroupBox::setCaptionIndent(int left, int padding)
{
    CaptionLeft = left;
    CaptionPadding = padding;
    update();
}

void TGroupBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QFontMetrics metrics = fontMetrics();

    // An etched line: styles draw their own group frame below the caption.
    const QRect frame = rect().adjusted(0, metrics.height() / 2, -2, -2);
    painter.setPen(palette().color(QPalette::Light));
    // drawRect reaches one pixel beyond its rectangle and the shift one more, hence the 2 taken
    // off right and bottom.
    painter.drawRect(frame.translated(1, 1));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);

    const QRect caption(CaptionLeft, 0, metrics.horizontalAdvance(title()) + 2 * CaptionPadding, metrics.height());
    painter.fillRect(caption, palette().color(backgroundRole()));
    style()->drawItemText(&painter, caption, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
        title(), QPalette::WindowText);
}
