#include "TBitmap.h"

TBitmap LoadBitmapFile(const std::string&, int, int)
{
    return {};
}
