/*
 * Checks TTeamRecordFile, which reads or writes one team's 20-byte record inside an image, against
 * real files, folders and devices. Typically WriteImage puts a known pattern on disk, a record
 * file is opened for one team and one access, Read or Write runs, and the bytes on disk are
 * compared. ErrorOf turns a thrown error into its text, or "no error" when nothing was thrown. The
 * fixture compares the count of open descriptors before and after, so a test must close whatever
 * it opens itself. Sharing, refused access and special files have separate tests for Windows and
 * other systems.
 */
#include "tests/support/CaseName.h"
#include "tests/support/DescriptorCount.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RomImage.h"
#include "stats/TTeamRecordFile.h"
#include "stats/TeamTable.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#ifdef _WIN32
#include <windows.h>
#else
#include "tests/support/ChildReport.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

// The system's number behind "I/O error n" where the tests cause one: the
// image held open without sharing on Windows, a full device on Linux.
#ifdef _WIN32
constexpr int OtherSystemError = ERROR_SHARING_VIOLATION;
#else
constexpr int OtherSystemError = ENOSPC;
#endif

// Gives a record whose bytes all differ, so that a shifted or swapped byte shows up. Base 9 gives
// 9, 20, 31 and so on up to 9 + 19 * 11 = 218; a larger sum would be cut to its low eight bits.
TTeamStatRecord SampleRecord(std::uint8_t base)
{
    TTeamStatRecord record {};
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(base + i * 11);
    return record;
}

class RecordFileTest : public TTempFolderTest {
protected:
    void SetUp() override
    {
        TTempFolderTest::SetUp();
        // Counted after the base class has set up, so that the number stands for a test with no
        // record file open.
        DescriptorsBefore = OpenDescriptorCount();
    }

    void TearDown() override
    {
        EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore) << "a descriptor was left open";
        TTempFolderTest::TearDown();
    }

    // Takes the name as text and returns the full path in the same text form, which is what
    // TTeamRecordFile expects. Calling it again with the same name puts the given bytes back.
    std::string WriteImage(const TBytes& bytes, const std::string& name = "image.gb")
    {
        const fs::path path = Folder / PathFromText(name);
        WriteBytes(path, bytes);
        return PathText(path);
    }

    static TBytes ReadImage(const std::string& path) { return ReadBytes(PathFromText(path)); }

    int DescriptorsBefore = 0;
};

TEST(TeamTableTest, OffsetsFollowTheTeamTable)
{
    // Literal numbers, since the other tests compute their expectations with TeamOffset itself.
    // The records lie 20 bytes apart with no gap: 0x3DB7 is 15799 and 0x3DCB is 15819.
    const std::int64_t expected[TeamCount] = {0x3DB7, 0x3DCB, 0x3DDF, 0x3DF3, 0x3E07};
    for (int team = 0; team < TeamCount; ++team)
        EXPECT_EQ(TeamOffset(team), expected[team]) << "team " << team;
}

TEST_F(RecordFileTest, ReadsEachTeamsBytesAtItsOffset)
{
    const TBytes image = PatternImage(32 * 1024);
    const std::string path = WriteImage(image);
    for (int team = 0; team < TeamCount; ++team) {
        // The temporary record file is destroyed at the end of this statement, so the image is
        // closed again before the next team's turn.
        const TTeamStatRecord record = TTeamRecordFile(path, team, TFileAccess::Read).Read();
        const auto offset = static_cast<std::size_t>(TeamOffset(team));
        EXPECT_TRUE(std::equal(record.begin(), record.end(), image.begin() + static_cast<long>(offset)))
            << "team " << team;
    }
}

TEST_F(RecordFileTest, WriteChangesOnlyTheTeamsRecord)
{
    const TBytes image = PatternImage(32 * 1024);
    for (int team = 0; team < TeamCount; ++team) {
        // Each round starts from the untouched image; otherwise the records of earlier teams would
        // still be in the file and the comparison below would fail.
        const std::string path = WriteImage(image);
        const TTeamStatRecord record = SampleRecord(static_cast<std::uint8_t>(team * 3 + 1));
        TTeamRecordFile(path, team, TFileAccess::Write).Write(record);

        // The whole file is compared, so a stray byte outside the record or a changed length fails
        // the test too.
        TBytes expected = image;
        std::copy(record.begin(), record.end(), expected.begin() + TeamOffset(team));
        EXPECT_EQ(ReadImage(path), expected) << "team " << team;
    }
}

struct ShortFileCase {
    const char* name;
    std::size_t size;
    int team;
    bool readable;
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the fixture's own.
class ShortFileTest : public RecordFileTest, public testing::WithParamInterface<ShortFileCase> {};

TEST_P(ShortFileTest, ReadNeedsTheWholeRecord)
{
    const ShortFileCase& c = GetParam();
    const std::string path = WriteImage(PatternImage(c.size));
    const std::string error = ErrorOf([&] { TTeamRecordFile(path, c.team, TFileAccess::Read).Read(); });
    EXPECT_EQ(error, c.readable ? "no error" : "Read beyond end of file");
}

// A read needs the offset plus 20 bytes. Team 0 ends at 15799 + 20 = 15819, so 15818 fails and
// 15819 succeeds; team 4 ends at 15879 + 20 = 15899. Team 1 begins at 15819, so a file of that
// size holds none of its record. The lambda is needed because this row's member is name, while
// TCaseNamer reads Name.
INSTANTIATE_TEST_SUITE_P(Boundaries, ShortFileTest,
    testing::Values(ShortFileCase {"team0_one_short", 15818, 0, false},
        ShortFileCase {"team0_exact", 15819, 0, true},
        ShortFileCase {"team1_one_short", 15819, 1, false},
        ShortFileCase {"team4_one_short", 15898, 4, false},
        ShortFileCase {"team4_exact", 15899, 4, true},
        ShortFileCase {"empty", 0, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Unlike a read, a write does not need the record to exist: team 4's 20 bytes at 15879 stretch a
// 100-byte image to 15899.
TEST_F(RecordFileTest, WritePastTheEndLengthensTheFileToTheRecord)
{
    const TBytes image = PatternImage(100);
    const std::string path = WriteImage(image);
    const TTeamStatRecord record = SampleRecord(9);
    TTeamRecordFile(path, 4, TFileAccess::Write).Write(record);

    const TBytes after = ReadImage(path);
    // Has to be an ASSERT, because the iterators below would run past the end of a shorter vector.
    ASSERT_EQ(after.size(), 15899u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), after.begin()));
    EXPECT_TRUE(std::equal(record.begin(), record.end(), after.begin() + 0x3E07));
}

TEST_F(RecordFileTest, MissingFileAndMissingFolder)
{
    const std::string missingFile = PathText(Folder / "gone.gb");
    const std::string missingFolder = PathText(Folder / "no-such-folder" / "image.gb");
    // A path that goes through an ordinary file as if it were a folder.
    const std::string fileAsFolder = WriteImage(PatternImage(10), "plain") + "/image.gb";
    for (TFileAccess access : {TFileAccess::Read, TFileAccess::Write}) {
        // Nothing is read or written here, so the constructor itself must report the error, for
        // both kinds of access.
        EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(missingFile, 0, access); }), "File not found");
        EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(missingFolder, 0, access); }), "Invalid filename");
        EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(fileAsFolder, 0, access); }), "Invalid filename");
    }
    EXPECT_FALSE(fs::exists(missingFile)) << "writing must never create the image";
}

TEST_F(RecordFileTest, FolderAsImageIsAccessDenied)
{
    const std::string folder = PathText(Folder);
    // Linux lets a folder be opened for reading and refuses just the read itself, so this case
    // goes on to Read. Opening a folder for writing is refused at once, so the constructor is
    // enough in the next case.
    EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(folder, 0, TFileAccess::Read).Read(); }), "File access denied");
    EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(folder, 0, TFileAccess::Write); }), "File access denied");
}

TEST_F(RecordFileTest, GivenUpRecordClosesItsFile)
{
    const std::string path = WriteImage(PatternImage(32 * 1024));
    {
        // Opened for writing and then dropped without a Write. The destructor must close the file,
        // and opening must not have truncated it, which the comparison after the block shows.
        TTeamRecordFile file(path, 1, TFileAccess::Write);
        EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore + 1);
    }
    EXPECT_EQ(ReadImage(path), PatternImage(32 * 1024));
}

TEST_F(RecordFileTest, NameBeyondAsciiReachesTheFile)
{
    const TBytes image = PatternImage(32 * 1024);
    // The name is spelled as UTF-8 bytes, so it does not depend on the encoding of the source
    // file.
    const std::string path = WriteImage(image, "K\xC3\xA4mpfer \xE3\x83\x81\xE3\x83\xBC\xE3\x83\xA0.gb");
    const TTeamStatRecord record = TTeamRecordFile(path, 3, TFileAccess::Read).Read();
    EXPECT_TRUE(std::equal(record.begin(), record.end(), image.begin() + TeamOffset(3)));
    TTeamRecordFile(path, 3, TFileAccess::Write).Write(SampleRecord(2));
    const TBytes after = ReadImage(path);
    // Team 4's offset serves as the end of team 3's record because the records adjoin. Taking just
    // begin() from the temporary is enough; a begin and an end from two calls would belong to two
    // different arrays.
    EXPECT_TRUE(std::equal(after.begin() + TeamOffset(3), after.begin() + TeamOffset(4), SampleRecord(2).begin()));
}

TEST_F(RecordFileTest, OtherSystemErrorIsReportedByItsNumber)
{
    const std::string expected = "I/O error " + std::to_string(OtherSystemError);
#ifdef _WIN32
    // Another program holds the image open and shares nothing.
    const TBytes image = PatternImage(32 * 1024);
    const std::string path = WriteImage(image);
    // The third argument, a share mode of 0, makes other opens fail until the handle is closed.
    const HANDLE holder = CreateFileW(PathFromText(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(path, 0, TFileAccess::Read).Read(); }), expected);
    EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(path, 0, TFileAccess::Write).Write(SampleRecord(1)); }), expected);
    // Closed before the image is read back, since that read would be refused as well, and before
    // TearDown counts.
    CloseHandle(holder);
    EXPECT_EQ(ReadImage(path), image);
#else
    // A link of our own to a device that refuses every write for lack of space.
    const fs::path full = Folder / "full.gb";
    fs::create_symlink("/dev/full", full);
    EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(full, 0, TFileAccess::Write).Write(SampleRecord(1)); }), expected);
#endif
}

#ifdef _WIN32
// Windows refuses writes to a file with the read-only attribute, whoever asks.
void MakeReadOnly(const std::string& path)
{
    // A failing ASSERT leaves just this helper: the test is marked as failed but runs on.
    ASSERT_TRUE(SetFileAttributesW(PathFromText(path).c_str(), FILE_ATTRIBUTE_READONLY));
}

// Windows will not delete a file that has the read-only attribute, so it must be cleared before
// the temporary folder is removed.
void MakeWritable(const std::string& path)
{
    SetFileAttributesW(PathFromText(path).c_str(), FILE_ATTRIBUTE_NORMAL);
}

std::string ErrorWithRefusedAccess(const std::function<void()>& action) { return ErrorOf(action); }
#else
void MakeReadOnly(const std::string& path)
{
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// Nothing to undo here: deleting a file needs write permission on its folder, not on the file.
void MakeWritable(const std::string&) {}

// Root ignores file modes, so refused access is checked as an ordinary user.
std::string ErrorWithRefusedAccess(const std::function<void()>& action)
{
    // The action runs in a forked copy of the process, so its changes to files last, but of its
    // memory just the returned text reaches the test.
    return ReportFromChild([&] { return ErrorOf(action); }, true);
}
#endif

TEST_F(RecordFileTest, ReadOnlyImageCanBeReadButNotWritten)
{
    const TBytes image = PatternImage(32 * 1024);
    const std::string path = WriteImage(image);
    MakeReadOnly(path);
#ifdef _WIN32
    // Wine keeps the attribute as the file's mode, which root passes over.
    if (std::ofstream(PathFromText(path), std::ios::binary | std::ios::in | std::ios::out)) {
        // GTEST_SKIP returns at once, so the attribute has to be cleared first. The probe above
        // opens with in and out, which neither creates nor truncates the file.
        MakeWritable(path);
        GTEST_SKIP() << "the system lets this user write read-only files";
    }
#endif

    EXPECT_EQ(ErrorWithRefusedAccess([&] { TTeamRecordFile(path, 0, TFileAccess::Read).Read(); }), "no error");
    EXPECT_EQ(ErrorWithRefusedAccess([&] { TTeamRecordFile(path, 0, TFileAccess::Write).Write(SampleRecord(5)); }),
        "File access denied");
    // The refused write must have left the bytes as they were.
    EXPECT_EQ(ReadImage(path), image);
    MakeWritable(path);
}

#ifdef _WIN32
// While the editor holds the image, others may read and write it, but not
// delete or rename it; once the record file is done, they may.
TEST_F(RecordFileTest, OpenImageIsSharedButNotDeletedOrRenamed)
{
    for (const TFileAccess access : {TFileAccess::Read, TFileAccess::Write}) {
        const TBytes image = PatternImage(32 * 1024);
        const std::string path = WriteImage(image);
        const std::wstring name = PathFromText(path).wstring();
        const std::wstring moved = name + L".moved";
        {
            TTeamRecordFile file(path, 1, access);
            // The other handle must share reading and writing itself, or it would conflict with
            // the access that the record file already holds.
            const HANDLE other = CreateFileW(name.c_str(), GENERIC_READ | GENERIC_WRITE,
                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
            ASSERT_NE(other, INVALID_HANDLE_VALUE) << "error " << GetLastError();
            std::uint8_t byte = 0;
            DWORD count = 0;
            EXPECT_TRUE(ReadFile(other, &byte, 1, &count, nullptr) && count == 1 && byte == image[0]);
            const std::uint8_t changed = 0x5A;
            // Reading one byte moved the handle's position to 1, so this lands on byte 1. Team 1's
            // record starts at 15819, so the record file's own write does not cover it, and the
            // check after the block can look for it.
            EXPECT_TRUE(WriteFile(other, &changed, 1, &count, nullptr) && count == 1);
            // Closed before the attempts to delete and rename, so that a refusal can come just
            // from the record file's handle.
            CloseHandle(other);

            EXPECT_FALSE(DeleteFileW(name.c_str()));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
            EXPECT_FALSE(MoveFileW(name.c_str(), moved.c_str()));
            EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));

            // The record file must still work after the refused attempts; the end of the block
            // then closes it.
            if (access == TFileAccess::Read)
                file.Read();
            else
                file.Write(SampleRecord(4));
        }
        EXPECT_EQ(ReadImage(path)[1], 0x5A) << "the other program's write";
        // Renaming and deleting succeed once the handle is gone. They also clear the way for the
        // second round, as MoveFileW fails when the target exists.
        EXPECT_TRUE(MoveFileW(name.c_str(), moved.c_str())) << "error " << GetLastError();
        EXPECT_TRUE(DeleteFileW(moved.c_str())) << "error " << GetLastError();
    }
}

// Wine shows the Linux root folder as drive Z:, so a full device gives the
// disk-full error that Windows reports.
TEST_F(RecordFileTest, WriteToFullDiskReportsTheSystemError)
{
    const std::string full = "Z:\\dev\\full";
    // Wine's ntdll exports this function and the one in Windows does not, which tells the two
    // apart.
    if (!GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "not running under Wine";
    EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(full, 0, TFileAccess::Write).Write(SampleRecord(1)); }),
        "I/O error " + std::to_string(ERROR_DISK_FULL));
}

TEST_F(RecordFileTest, FailedRecordLeavesImageFreeToMove)
{
    const std::string path = WriteImage(PatternImage(100));
    const std::wstring name = PathFromText(path).wstring();
    const std::wstring moved = name + L".moved";
    // The exception destroys the record file. Were its handle still open, the rename below would
    // be refused with a sharing violation.
    EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(path, 0, TFileAccess::Read).Read(); }), "Read beyond end of file");
    EXPECT_TRUE(MoveFileW(name.c_str(), moved.c_str())) << "error " << GetLastError();
}
#else
// A pipe cannot be positioned. The read or write, which takes the offset
// itself, fails with the system's number and puts nothing into the pipe; a
// caller that gives up before it asks the system first and meets the same.
struct TPipeCase {
    const char* Name;
    TFileAccess Access;
    // Runs on a record file that is already open with Access, so the expected error may come from
    // opening or from this call.
    std::function<void(TTeamRecordFile&)> Act;
};

const TPipeCase PipeCases[] = {
    {"read", TFileAccess::Read, [](TTeamRecordFile& file) { file.Read(); }},
    {"write", TFileAccess::Write, [](TTeamRecordFile& file) { file.Write(SampleRecord(1)); }},
    {"given up before the read", TFileAccess::Read, [](TTeamRecordFile& file) { file.ConfirmPosition(); }},
    {"given up before the write", TFileAccess::Write, [](TTeamRecordFile& file) { file.ConfirmPosition(); }},
};

TEST_F(RecordFileTest, PipeFailsAtItsPosition)
{
    const std::string path = PathText(Folder / "pipe.gb");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    // The other end, so that opening for writing succeeds.
    const int reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // O_NONBLOCK lets the read end open although there is no writer yet. This descriptor is not in
    // the fixture's count, so it must be closed before the test ends.
    ASSERT_GE(reader, 0);
    // ESPIPE is what the system answers to a positioned read or write, or a seek, on a pipe.
    const std::string expected = "I/O error " + std::to_string(ESPIPE);
    for (const TPipeCase& c : PipeCases) {
        EXPECT_EQ(ErrorOf([&] {
            TTeamRecordFile file(path, 0, c.Access);
            c.Act(file);
        }),
            expected)
            << c.Name;
        // With the record file's end closed, an empty pipe reads as its end.
        char byte = 0;
        // The result tells three states apart: 0 means empty with no writer left, 1 means a byte
        // was written, and -1 means that the record file still holds its end open.
        EXPECT_EQ(::read(reader, &byte, 1), 0) << c.Name << ": something went into the pipe";
    }
    ::close(reader);
}

TEST_F(RecordFileTest, UnreadableImageIsAccessDenied)
{
    const std::string path = WriteImage(PatternImage(32 * 1024));
    // Leaves write permission for the owner and nothing else. An ordinary user who owns the file
    // lacks the read bit, and a root run, which switches to nobody in the child, has no rights at
    // all.
    fs::permissions(path, fs::perms::owner_write);
    EXPECT_EQ(ErrorWithRefusedAccess([&] { TTeamRecordFile(path, 0, TFileAccess::Read).Read(); }),
        "File access denied");
}
#endif

} // namespace
