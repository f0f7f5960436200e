/*
 * Checks that the program reports its own folder correctly, first for the test program where it
 * stands, then for a copy in a folder whose name goes beyond ASCII. The second test starts the
 * copy as a child process that runs only the first test, so the folder is judged from inside the
 * copy and the verdict travels back as the exit status.
 */
#include "tests/support/PathText.h"
#include "platform/ProgramLocation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#else
#include <spawn.h>
#include <sys/wait.h>
#endif

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr const char* ProgramName = "platform_tests.exe";
#else
constexpr const char* ProgramName = "platform_tests";
#endif

TEST(ProgramLocationTest, IsTheRunningProgramsFolderWithSeparator)
{
    const std::string folder = ProgramDirectory();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), PathSeparator);
    EXPECT_TRUE(fs::is_regular_file(PathFromText(folder + ProgramName))) << folder;
}

// Runs `program` with the one test above and gives its exit status.
int RunFirstTest(const fs::path& program)
{
    const std::string filter = "--gtest_filter=ProgramLocationTest.IsTheRunningProgramsFolderWithSeparator";
#ifdef _WIN32
    // CreateProcessW may write into its command line, so it gets a buffer of its own. The quotes
    // keep a path with blanks together as one argument.
    std::wstring commandLine = L"\"" + program.wstring() + L"\" " + fs::path(filter).wstring();
    STARTUPINFOW startup {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process {};
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
            &process))
        return -1;
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 1;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
#else
    const std::string path = program.string();
    char* const arguments[] = {const_cast<char*>(path.c_str()), const_cast<char*>(filter.c_str()), nullptr};
    pid_t child = 0;
    if (posix_spawn(&child, path.c_str(), nullptr, nullptr, arguments, environ) != 0)
        return -1;
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal has no exit status and counts as -1, like one that never started.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
#endif
}

// The program's folder comes back as the UTF-8 text the core builds paths from.
TEST(ProgramLocationTest, FolderBeyondAsciiComesBackAsText)
{
    const fs::path here = PathFromText(ProgramDirectory());
    const fs::path folder = here / PathFromText("K\xC3\xA4mpfer \xE3\x83\x81\xE3\x83\xBC\xE3\x83\xA0");
    std::error_code ignored;
    // copy_file throws when its target exists, so whatever an interrupted run left behind has to
    // go first.
    fs::remove_all(folder, ignored);
    fs::create_directory(folder);
    fs::copy_file(here / ProgramName, folder / ProgramName);
    EXPECT_EQ(RunFirstTest(folder / ProgramName), 0);
    fs::remove_all(folder, ignored);
}

} // namespace
