#include "app/TFormFont.h"

#include "app/FormText.h"
#include "form/TMainFormLayout.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QStringList>

QString FontFamily()
{
    // Matched once; Liberation Sans has nearly the widths of MS Sans Serif at this size.
    const QStringList installed = QFontDatabase::families();
    const QStringList wanted{FormText(MainFormWindow.FontName), QStringLiteral("Microsoft Sans Serif"),
        QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"), QStringLiteral("Arial")};
    for (const QString& family : wanted) {
        if (installed.contains(family))
            return family;
    }
    return QString();
}

QFont FormFont(const QString& family, int dpi)
{
    // Its character height, without internal leading, is what Windows asks for.
    QFont font;
    if (!family.isEmpty())
        font.setFamily(family);
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(TLayoutScale{dpi, MainFormWindow.DesignDpi}(-MainFormWindow.FontHeight));
    return font;
}

TLayoutScale ScaleFor(const QFont& font, const QString& family, int dpi)
{
    return LayoutScaleFor(dpi, MainFormWindow.DesignDpi, [&] {
        return TTextHeights{QFontMetrics(font).height(), QFontMetrics(FormFont(family, MainFormWindow.DesignDpi)).height()};
    });
}
