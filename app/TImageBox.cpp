#include "TImageBox.h"

TImageBox::TImageBox(QWidget* parent) : QWidget(parent) {}

void TImageBox::setBitmap(TBitmap bitmap) { Bitmap = std::move(bitmap); update(); }

void TImageBox::loadFromFile(const std::string& path)
{
    setBitmap(LoadBitmapFile(path, width(), height()));
}
