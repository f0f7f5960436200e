#include "tests/support/CaseName.h"
#include "platform/NativeFile.h"

#include <gtest/gtest.h>

#include <cerrno>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

// Each system number a failure on an open file can bring, as the user reads
// it; the record file's tests cause most of them for real, these few cannot be.
struct TSystemErrorCase {
    const char* Name;
    int Error;
    const char* Message;
};

#ifdef _WIN32
constexpr TSystemErrorCase SystemErrorCases[] = {
    {"file not found", ERROR_FILE_NOT_FOUND, "File not found"},
    {"path not found", ERROR_PATH_NOT_FOUND, "Invalid filename"},
    {"too many open files", ERROR_TOO_MANY_OPEN_FILES, "Too many open files"},
    {"access denied", ERROR_ACCESS_DENIED, "File access denied"},
    {"sharing violation", ERROR_SHARING_VIOLATION, "I/O error 32"},
    {"disk full", ERROR_DISK_FULL, "I/O error 112"},
    {"invalid name", ERROR_INVALID_NAME, "I/O error 123"},
};
#else
constexpr TSystemErrorCase SystemErrorCases[] = {
    {"too many open files", EMFILE, "Too many open files"},
    {"too many files in the system", ENFILE, "Too many open files"},
    {"access denied", EACCES, "File access denied"},
    {"not permitted", EPERM, "File access denied"},
    {"read-only file system", EROFS, "File access denied"},
    {"no space", ENOSPC, "I/O error 28"},
    {"input or output", EIO, "I/O error 5"},
};
#endif

class SystemErrorTest : public testing::TestWithParam<TSystemErrorCase> {};

TEST_P(SystemErrorTest, ReadsAsTheUsersMessage)
{
    EXPECT_EQ(NativeFile::Error(GetParam().Error).Message(), GetParam().Message);
}

INSTANTIATE_TEST_SUITE_P(Numbers, SystemErrorTest, testing::ValuesIn(SystemErrorCases), TCaseNamer {});

} // namespace
