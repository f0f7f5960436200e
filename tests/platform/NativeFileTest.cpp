#include "tests/support/CaseName.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FileBytes.h"
#include "tests/support/PathText.h"
#include "tests/support/TempFolder.h"
#include "platform/NativeFile.h"
#include "platform/TOpenFile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <limits>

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

// Offsets as positioning a file would take them, found without the system:
// the transfer takes its offset itself.
struct TOffsetCase {
    const char* Name;
    std::int64_t Offset;
    const char* Message; // nullptr: the offset is taken
};

#ifdef _WIN32
constexpr const char* NegativeOffsetMessage = "I/O error 131"; // ERROR_NEGATIVE_SEEK
#else
constexpr const char* NegativeOffsetMessage = "I/O error 22"; // EINVAL
#endif

constexpr TOffsetCase OffsetCases[] = {
    {"start", 0, nullptr},
    {"a record", 0x3E07, nullptr},
    {"past 4 GiB", std::int64_t {1} << 33, nullptr},
    {"one before the start", -1, NegativeOffsetMessage},
    {"the lowest", std::numeric_limits<std::int64_t>::min(), NegativeOffsetMessage},
};

class OffsetTest : public TTempFolderTest, public testing::WithParamInterface<TOffsetCase> {};

TEST_P(OffsetTest, IsCheckedAsPositioningWouldBe)
{
    const TOffsetCase& c = GetParam();
    const int error = NativeFile::CheckOffset(c.Offset);
    EXPECT_EQ(error == 0 ? std::string("taken") : NativeFile::Error(error).Message(), c.Message ? c.Message : "taken");

    // An open file whose offset fails is closed before the failure is reported.
    const auto path = Folder / "image.gb";
    WriteBytes(path, TBytes(64, 0));
    TOpenFile file(PathText(path), TFileAccess::Read);
    EXPECT_EQ(ErrorOf([&] { file.CheckOffset(c.Offset); }), c.Message ? c.Message : "no error");
    EXPECT_EQ(file.IsOpen(), c.Message == nullptr);
}

INSTANTIATE_TEST_SUITE_P(Offsets, OffsetTest, testing::ValuesIn(OffsetCases), TCaseNamer {});

} // namespace
