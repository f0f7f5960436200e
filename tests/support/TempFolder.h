#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

// Open descriptors of this process, to show that none is left behind.
inline int OpenDescriptorCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// A folder of its own per test, readable by the unprivileged user that
// access tests switch to (see ChildReport.h).
class TTempFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tarnwick-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        namespace fs = std::filesystem;
        fs::permissions(Folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                | fs::perms::others_read | fs::perms::others_exec);
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    std::filesystem::path Folder;
};
