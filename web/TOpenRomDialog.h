#pragma once

#include <string>

// "Load Rom"'s file chooser: the browser's file picker where it offers the
// File System Access API (the file is then saved in place), a file input
// elsewhere (saving then downloads the image). The chosen file is kept in
// the page under the name returned, which stands for RomFileName's path.
class TOpenRomDialog {
public:
    // False when cancelled; a picker that fails throws TEditorError.
    bool Run(std::string& path);
    // The picker next opens where the file kept under `path` is, as far as
    // the browser lets a page say (a file input has no say).
    void StartFrom(const std::string& path) { StartPath = path; }

private:
    std::string StartPath;
};
