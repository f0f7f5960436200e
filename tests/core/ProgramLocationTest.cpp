/*
 * Checks that ProgramDirectory returns a folder ending in PathSeparator, by appending the test
 * program's own platform-specific name directly and finding a regular file there.
 */
#include "ProgramLocation.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

#ifdef _WIN32
constexpr const char* ProgramName = "core_tests.exe";
#else
constexpr const char* ProgramName = "core_tests";
#endif

TEST(ProgramLocationTest, IsTheRunningProgramsFolderWithSeparator)
{
    const std::string folder = ProgramDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), PathSeparator);
    EXPECT_TRUE(std::filesystem::is_regular_file(PathFromText(folder + ProgramName))) << folder;
}

} // namespace
