/*
 * Both loaders measure the widget in screen pixels, have the picture decoded with that size as its
 * clip and pass it to setBitmap. That builds the QImage from the bitmap and asks for a repaint.
 * paintEvent draws only the QImage.
 */
#include "app/TImageBox.h"

#include "form/WindowRules.h"

#include <QPainter>
#include <QtMath>

namespace {

QImage ToImage(const TBitmap& bitmap)
{
    // Fewer pixels than the stated size needs give a null image, which paints nothing.
    if (bitmap.Empty() || bitmap.Pixels.size() < std::size_t(bitmap.Width) * std::size_t(bitmap.Height))
        return {};
    QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.Height; ++y) {
        const std::uint32_t* source = bitmap.Pixels.data() + std::size_t(y) * std::size_t(bitmap.Width);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width; ++x) {
            const auto colour = DrawnColour(source[x], bitmap.TransparentColor);
            line[x] = colour ? (*colour | 0xFF000000u) : 0u;
        }
    }
    return image;
}

} // namespace

TImageBox::TImageBox(QWidget* parent) : QWidget(parent)
{
    // The parent shows through wherever the picture leaves a pixel out.
    setAutoFillBackground(false);
}

void TImageBox::setBitmap(TBitmap bitmap)
{
    // Converted first, because the next line moves the pixels out of the argument.
    QImage image = ToImage(bitmap);
    Bitmap = std::move(bitmap);
    Image = std::move(image);
    update();
}

QSize TImageBox::screenSize() const
{
    const qreal ratio = devicePixelRatioF();
    // Rounded up so that a part pixel counts: 101 units at ratio 1.5 give 152.
    return {qCeil(width() * ratio), qCeil(height() * ratio)};
}

void TImageBox::loadFromFile(const std::string& path)
{
    const QSize clip = screenSize();
    setBitmap(LoadBitmapFile(path, clip.width(), clip.height()));
}

void TImageBox::setBitmapData(std::span<const std::uint8_t> data)
{
    const QSize clip = screenSize();
    setBitmap(DecodeBitmap(data, clip.width(), clip.height()));
}

void TImageBox::paintEvent(QPaintEvent*)
{
    if (Image.isNull())
        return;
    QPainter painter(this);
    // One pixel of the picture is one of the screen, whatever scale Qt draws at.
    const qreal ratio = painter.deviceTransform().m11();
    // At ratio 1.5 an image 30 pixels wide covers 20 units, which are 30 screen pixels again.
    if (Image.devicePixelRatio() != ratio)
        Image.setDevicePixelRatio(ratio);
    painter.drawImage(0, 0, Image);
}
