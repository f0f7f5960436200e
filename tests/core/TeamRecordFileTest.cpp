/*
 * Exercises TTeamRecordFile on real files: where each team's 20-byte record lies, what a read or
 * write changes, and which message a failure carries. The tests build an image from PatternImage,
 * act on it through a short-lived TTeamRecordFile, then compare the file's bytes or the text that
 * ErrorOf caught. The fixture compares descriptor counts around its tests, so a record file must
 * have closed its descriptor by the time the test body ends. Refusals that depend on file modes
 * are tried in a child process.
 */
#include "ChildReport.h"
#include "DescriptorCount.h"
#include "RomImage.h"
#include "TEditorError.h"
#include "TTeamRecordFile.h"
#include "TeamTable.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<std::uint8_t>;

// Steps by 11 so neighbouring bytes differ and a shifted or partial write shows: base 1 gives 1,
// 12, 23 and so on up to 210 for the 20th byte.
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
        // The count is taken after the base set-up and checked before the base tear-down, so
        // descriptors held by the base fixture would not be taken for leaks.
        TTempFolderTest::SetUp();
        DescriptorsBefore = OpenDescriptorCount();
    }

    void TearDown() override
    {
        EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore) << "a descriptor was left open";
        TTempFolderTest::TearDown();
    }

    std::string WriteImage(const Bytes& bytes, const std::string& name = "image.gb")
    {
        const fs::path path = Folder / name;
        // The stream is a temporary, so it is flushed and closed at the end of this statement. The
        // caller can open the path at once, and the stream does not disturb the descriptor count.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return path;
    }

    static Bytes ReadImage(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }

    // Catches TEditorError alone; an exception of another type passes through and fails the test.
    // The text "no error" marks success, so one string comparison covers both outcomes.
    static std::string ErrorOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const TEditorError& error) {
            return error.what();
        }
        return "no error";
    }

    int DescriptorsBefore = 0;
};

TEST(TeamTableTest, OffsetsFollowTheTeamTable)
{
    // The offsets lie one record apart: 0x3DB7 is 15799, and 15799 + 20 = 15819, which is 0x3DCB.
    const std::int64_t expected[TeamCount] = {0x3DB7, 0x3DCB, 0x3DDF, 0x3DF3, 0x3E07};
    for (int team = 0; team < TeamCount; ++team)
        EXPECT_EQ(TeamOffset(team), expected[team]) << "team " << team;
}

TEST_F(RecordFileTest, ReadsEachTeamsBytesAtItsOffset)
{
    const Bytes image = PatternImage(32 * 1024);
    const std::string path = WriteImage(image);
    for (int team = 0; team < TeamCount; ++team) {
        const TTeamStatRecord record = TTeamRecordFile(path, team, TFileAccess::Read).Read();
        const auto offset = static_cast<std::size_t>(TeamOffset(team));
        EXPECT_TRUE(std::equal(record.begin(), record.end(), image.begin() + static_cast<long>(offset)))
            << "team " << team;
    }
}

TEST_F(RecordFileTest, WriteChangesOnlyTheTeamsRecord)
{
    const Bytes image = PatternImage(32 * 1024);
    for (int team = 0; team < TeamCount; ++team) {
        // Starting from a fresh image each round keeps an earlier team's write from hiding a stray
        // change made in this one.
        const std::string path = WriteImage(image);
        const TTeamStatRecord record = SampleRecord(static_cast<std::uint8_t>(team * 3 + 1));
        TTeamRecordFile(path, team, TFileAccess::Write).Write(record);

        Bytes expected = image;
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

class ShortFileTest : public RecordFileTest, public testing::WithParamInterface<ShortFileCase> {};

TEST_P(ShortFileTest, ReadNeedsTheWholeRecord)
{
    const ShortFileCase& c = GetParam();
    const std::string path = WriteImage(PatternImage(c.size));
    const std::string error = ErrorOf([&] { TTeamRecordFile(path, c.team, TFileAccess::Read).Read(); });
    EXPECT_EQ(error, c.readable ? "no error" : "Read beyond end of file");
}

// A read needs the file to reach the team's offset plus 20: 15799 + 20 = 15819 for team 0, 15879 +
// 20 = 15899 for team 4. At 15819 bytes team 0 is complete, while team 1 starts exactly at the end
// and has no byte at all.
INSTANTIATE_TEST_SUITE_P(Boundaries, ShortFileTest,
    testing::Values(ShortFileCase {"team0_one_short", 15818, 0, false},
        ShortFileCase {"team0_exact", 15819, 0, true},
        ShortFileCase {"team1_one_short", 15819, 1, false},
        ShortFileCase {"team4_one_short", 15898, 4, false},
        ShortFileCase {"team4_exact", 15899, 4, true},
        ShortFileCase {"empty", 0, 2, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordFileTest, WritePastTheEndLengthensTheFileToTheRecord)
{
    const Bytes image = PatternImage(100);
    const std::string path = WriteImage(image);
    const TTeamStatRecord record = SampleRecord(9);
    TTeamRecordFile(path, 4, TFileAccess::Write).Write(record);

    const Bytes after = ReadImage(path);
    // Team 4's offset 15879 plus 20. The bytes between the old end at 100 and the record are not
    // checked.
    ASSERT_EQ(after.size(), 15899u);
    EXPECT_TRUE(std::equal(image.begin(), image.end(), after.begin()));
    EXPECT_TRUE(std::equal(record.begin(), record.end(), after.begin() + 0x3E07));
}

TEST_F(RecordFileTest, MissingFileAndMissingFolder)
{
    const std::string missingFile = Folder / "gone.gb";
    const std::string missingFolder = Folder / "no-such-folder" / "image.gb";
    const std::string fileAsFolder = WriteImage(PatternImage(10), "plain") + "/image.gb";
    // No Read or Write is called, so the constructor itself must report these. A missing file in
    // an existing folder gets a different message from a path whose parent is missing or is a
    // plain file.
    for (TFileAccess access : {TFileAccess::Read, TFileAccess::Write}) {
        EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(missingFile, 0, access); }), "File not found");
        EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(missingFolder, 0, access); }), "Invalid filename");
        EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(fileAsFolder, 0, access); }), "Invalid filename");
    }
    EXPECT_FALSE(fs::exists(missingFile)) << "writing must never create the image";
}

TEST_F(RecordFileTest, FolderAsImageIsAccessDenied)
{
    EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(Folder, 0, TFileAccess::Read).Read(); }), "File access denied");
    // Without a Write call the refusal must come from opening; in the read case above it may come
    // from either step.
    EXPECT_EQ(ErrorOf([&] { TTeamRecordFile(Folder, 0, TFileAccess::Write); }), "File access denied");
}

TEST_F(RecordFileTest, GivenUpRecordClosesItsFile)
{
    const std::string path = WriteImage(PatternImage(32 * 1024));
    {
        // Opened for writing but never written. The count inside the block proves the file is
        // really open, and TearDown then proves the destructor closed it.
        TTeamRecordFile file(path, 1, TFileAccess::Write);
        EXPECT_EQ(OpenDescriptorCount(), DescriptorsBefore + 1);
    }
    EXPECT_EQ(ReadImage(path), PatternImage(32 * 1024));
}

TEST_F(RecordFileTest, WriteToFullDeviceReportsTheSystemError)
{
    EXPECT_EQ(ErrorOf([] { TTeamRecordFile("/dev/full", 0, TFileAccess::Write).Write(SampleRecord(1)); }),
        "I/O error " + std::to_string(ENOSPC));
}

// Root ignores file modes, so refused access is checked as an ordinary user.
std::string ErrorAsUnprivilegedUser(const std::function<void()>& action)
{
    // An exception cannot cross from one process to another, so the child turns it into text and
    // the parent compares that.
    return ReportFromChild(
        [&] {
            try {
                action();
            } catch (const TEditorError& error) {
                return std::string(error.what());
            }
            return std::string("no error");
        },
        true);
}

TEST_F(RecordFileTest, ReadOnlyImageCanBeReadButNotWritten)
{
    const Bytes image = PatternImage(32 * 1024);
    const std::string path = WriteImage(image);
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);

    EXPECT_EQ(ErrorAsUnprivilegedUser([&] { TTeamRecordFile(path, 0, TFileAccess::Read).Read(); }), "no error");
    EXPECT_EQ(ErrorAsUnprivilegedUser([&] { TTeamRecordFile(path, 0, TFileAccess::Write).Write(SampleRecord(5)); }),
        "File access denied");
    EXPECT_EQ(ReadImage(path), image);
}

TEST_F(RecordFileTest, UnreadableImageIsAccessDenied)
{
    const std::string path = WriteImage(PatternImage(32 * 1024));
    // No read bit is left for anyone, so the child is refused whether or not its user owns the
    // file.
    fs::permissions(path, fs::perms::owner_write);
    EXPECT_EQ(ErrorAsUnprivilegedUser([&] { TTeamRecordFile(path, 0, TFileAccess::Read).Read(); }),
        "File access denied");
}

} // namespace
