#pragma once

#include "TBitmap.h"

#include <QWidget>

// Picture control: draws its bitmap unscaled at the top-left, clipped to its
// size, leaving out the bitmap's transparent colour.
class TImageBox : public QWidget {
    Q_OBJECT
public:
    explicit TImageBox(QWidget* parent = nullptr);

    void setBitmap(TBitmap bitmap);
    const TBitmap& bitmap() const { return Bitmap; }

    // Throws TEditorError; the shown picture stays on failure.
    void loadFromFile(const std::string& path);

private:
    TBitmap Bitmap;
};
