#pragma once

#include "tests/support/PathText.h"

#include <gtest/gtest.h>

#include <filesystem>

// A folder of its own, removed with everything in it. On Linux under /tmp and
// open to all, so that a child that has become nobody (ChildReport.h) can
// reach it; on Windows in the user's temp folder.
class TTempFolder {
public:
    TTempFolder();
    TTempFolder(const TTempFolder&) = delete;
    TTempFolder& operator=(const TTempFolder&) = delete;
    ~TTempFolder();

    std::filesystem::path Path;
};

// A fixture with a temp folder per test.
class TTempFolderTest : public testing::Test {
protected:
    TTempFolder Temp;
    const std::filesystem::path Folder = Temp.Path;
};
