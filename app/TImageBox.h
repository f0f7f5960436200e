#pragma once

#include "bitmap/TBitmap.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <span>
#include <string>

// Picture control: draws its bitmap unscaled at the top-left, one pixel of
// the bitmap to one of the screen, clipped to its size, leaving out the
// bitmap's transparent colour.
class TImageBox : public QWidget {
    Q_OBJECT
public:
    explicit TImageBox(QWidget* parent = nullptr);

    void setBitmap(TBitmap bitmap);
    const TBitmap& bitmap() const { return Bitmap; }
    // The picture as drawn: transparent pixels have alpha 0.
    const QImage& image() const { return Image; }

    // Both throw TEditorError; the shown picture stays on failure. The picture
    // is clipped to the widget's size on the screen at the time of the call.
    void loadFromFile(const std::string& path);
    void setBitmapData(std::span<const std::uint8_t> data);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QSize screenSize() const;

    TBitmap Bitmap;
    QImage Image;
};
