#pragma once

#include "stats/RomDrop.h"

#include <windows.h>
#include <shellapi.h>

#include <vector>

// The files of a drop on the window, as WM_DROPFILES hands them over; the
// drop is released with the object. The shell's library, which reads them,
// is loaded at the first drop.
class TDroppedFiles {
public:
    explicit TDroppedFiles(HDROP drop) : Drop(drop) {}
    ~TDroppedFiles();

    TDroppedFiles(const TDroppedFiles&) = delete;
    TDroppedFiles& operator=(const TDroppedFiles&) = delete;

    // Each dropped name, with what it names now. A name that no UTF-8 can
    // carry (a lone surrogate) counts as something that is no file.
    std::vector<TDroppedItem> Items() const;

private:
    HDROP Drop;
};
