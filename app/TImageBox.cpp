#include "TImageBox.h"

#include <QPainter>

namespace {

QImage ToImage(const TBitmap& bitmap)
{
    if (bitmap.Empty() || bitmap.Pixels.size() < std::size_t(bitmap.Width) * std::size_t(bitmap.Height))
        return {};
    // Compared without the alpha byte, which the bitmap always has opaque.
    const std::uint32_t transparent = bitmap.TransparentColor & 0x00FFFFFFu;
    QImage image(bitmap.Width, bitmap.Height, QImage::Format_ARGB32);
    for (int y = 0; y < bitmap.Height; ++y) {
        const std::uint32_t* source = bitmap.Pixels.data() + std::size_t(y) * std::size_t(bitmap.Width);
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < bitmap.Width; ++x) {
            const std::uint32_t colour = source[x] & 0x00FFFFFFu;
            line[x] = colour == transparent ? 0u : (colour | 0xFF000000u);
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
    QImage image = ToImage(bitmap);
    Bitmap = std::move(bitmap);
    Image = std::move(image);
    update();
}

void TImageBox::loadFromFile(const std::string& path)
{
    setBitmap(LoadBitmapFile(path, width(), height()));
}

void TImageBox::setBitmapData(std::span<const std::uint8_t> data)
{
    setBitmap(DecodeBitmap(data, width(), height()));
}

void TImageBox::paintEvent(QPaintEvent*)
{
    if (Image.isNull())
        return;
    QPainter painter(this);
    painter.drawImage(0, 0, Image);
}
