/*
 * Exercises LoadBitmapFile against what the system can put behind a path: missing or misused
 * paths, non-ASCII names, pipes, an endless device and a file of several gigabytes. Failure tests
 * go through LoadError and compare the text with a message built from the full path and
 * SystemReason; the others compare decoded pixels, which come back with 0xFF as their top byte.
 * Several tests also count open descriptors before and after the load, so a leaked handle fails
 * them. Pipe tests differ by platform, and there the order in which the ends are opened and closed
 * matters.
 */
#include "tests/support/BmpBuilder.h"
#include "tests/support/DescriptorCount.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/FileBytes.h"

#include "bitmap/TBitmap.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <thread>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// The system's numbers for the ways a portrait fails to open, by platform.
#ifdef _WIN32
constexpr int NoSuchFile = ERROR_FILE_NOT_FOUND;
constexpr int NoSuchFolder = ERROR_PATH_NOT_FOUND;
constexpr int FolderNotFile = ERROR_ACCESS_DENIED;
constexpr int FileNotFolder = ERROR_PATH_NOT_FOUND;
constexpr char Separator = '\\';
#else
constexpr int NoSuchFile = ENOENT;
constexpr int NoSuchFolder = ENOENT;
// A read-only open of a folder succeeds on POSIX systems; it is reading from it that yields
// EISDIR.
constexpr int FolderNotFile = EISDIR;
constexpr int FileNotFolder = ENOTDIR;
constexpr char Separator = '/';
#endif

// The system's own description of error `number`, as the message ends with it.
std::string SystemReason(int number)
{
#ifdef _WIN32
    wchar_t text[512] = {};
    // IGNORE_INSERTS leaves placeholders such as %1 alone, as no arguments are passed for them. A
    // failed lookup returns length 0 and so an empty reason, which OpenFailureTest asserts
    // against.
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(number), 0, text, 512, nullptr);
    std::string reason;
    for (DWORD i = 0; i < length; ++i)
        reason += static_cast<char>(text[i]); // Windows' and Wine's English texts are ASCII
#else
    std::string reason = std::strerror(number);
#endif
    // Windows ends its texts with a period and a line break: "Access is denied.\r\n" becomes
    // "Access is denied".
    while (!reason.empty() && (reason.back() == '.' || reason.back() == ' ' || reason.back() == '\r' || reason.back() == '\n'))
        reason.pop_back();
    return reason;
}

constexpr int ClipWidth = 272;
constexpr int ClipHeight = 16;

std::string LoadError(const std::string& path)
{
    return ErrorOf([&] { LoadBitmapFile(path, ClipWidth, ClipHeight); });
}

class LoadBitmapFileTest : public testing::Test {
protected:
    TTempFolder Dir;
};

struct TOpenFailureCase {
    const char* Name;
    const char* RelativePath; // "" for the folder itself
    const char* ReportedPath; // as the message names it
    int Error;
};

// FileAsFolder relies on plain.bmp, which the test body writes first. DotSegmentsResolved expects
// the message to name the path with "." and ".." worked out, even though img does not exist.
const TOpenFailureCase OpenFailureCases[] = {
    { "MissingFile", "nekketsu.bmp", "nekketsu.bmp", NoSuchFile },
    { "MissingFolder", "img/nekketsu.bmp", "img/nekketsu.bmp", NoSuchFolder },
    { "FolderAsFile", "", "", FolderNotFile },
    { "DotSegmentsResolved", "./img/../hanazono.bmp", "hanazono.bmp", NoSuchFile },
    { "FileAsFolder", "plain.bmp/x.bmp", "plain.bmp/x.bmp", FileNotFolder },
};

// The full path as the system spells it.
std::string WithSeparators(std::string path)
{
    std::replace(path.begin(), path.end(), '/', Separator);
    return path;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TOpenFailureCase; without it a failing case would be printed as raw bytes.
void PrintTo(const TOpenFailureCase& test, std::ostream* out)
{
    *out << test.Name;
}

class OpenFailureTest : public testing::TestWithParam<TOpenFailureCase> {
protected:
    TTempFolder Dir;
};

TEST_P(OpenFailureTest, NamesFullPathAndSystemReason)
{
    const auto& test = GetParam();
    WriteBytes(Dir.Path / "plain.bmp", TBmpBuilder {}.Bytes());
    const std::string folder = PathText(Dir.Path);
    // Testing the first character avoids a trailing slash when the case has no relative part.
    const std::string path = *test.RelativePath ? folder + "/" + test.RelativePath : folder;
    const std::string reported = *test.ReportedPath ? WithSeparators(folder + "/" + test.ReportedPath) : folder;
    const int descriptors = OpenDescriptorCount();
    const std::string reason = SystemReason(test.Error);
    ASSERT_FALSE(reason.empty());
    EXPECT_EQ(LoadError(path), "Cannot open file \"" + reported + "\". " + reason);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

// The case name becomes part of the test name, so it must be unique and free of spaces and
// punctuation.
INSTANTIATE_TEST_SUITE_P(Files, OpenFailureTest, testing::ValuesIn(OpenFailureCases),
    [](const auto& info) { return std::string(info.param.Name); });

// Checks the message's end directly, since SystemReason does its own trimming.
TEST_F(LoadBitmapFileTest, ReasonEndsWithoutPeriodOrLineBreak)
{
    const std::string message = LoadError(PathText(Dir.Path / "missing.bmp"));
    ASSERT_GT(message.size(), 2u);
    EXPECT_NE(message.back(), '.');
    EXPECT_NE(message.back(), ' ');
    // The cast matters where char is signed: a byte of 0x80 or above would turn negative and fail
    // the comparison.
    EXPECT_GE(static_cast<unsigned char>(message.back()), 0x20);
}

TEST_F(LoadBitmapFileTest, NameBeyondAsciiReachesTheFile)
{
    TBmpBuilder bmp;
    bmp.Width = 1;
    bmp.Pixels = Bgr({ 0x123456 });
    // UTF-8 bytes. A hex escape swallows every hex digit after it, so a letter from a to f must
    // not directly follow one here.
    const std::string name = "r\xC3\xA9ihou \xE3\x83\x81.bmp";
    WriteBytes(Dir.Path / PathFromText(name), bmp.Bytes());
    const TBitmap bitmap = LoadBitmapFile(PathText(Dir.Path) + "/" + name, ClipWidth, ClipHeight);
    EXPECT_EQ(bitmap.Pixels, (std::vector<std::uint32_t> { 0xFF123456 }));
}

#ifdef _WIN32
// A pipe cannot seek: its bytes are read in order, up to the end its writer makes.
TEST_F(LoadBitmapFileTest, PipeDeliversPicture)
{
    // The process id keeps test runs in parallel from colliding on one pipe name.
    const std::wstring name = L"\\\\.\\pipe\\tarnwick-bitmap-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
        1 << 16, 1 << 16, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    TBmpBuilder bmp;
    bmp.Width = 2;
    bmp.Pixels = Rows({ Bgr({ 0x102030, 0x405060 }) });
    const auto bytes = bmp.Bytes();
    // ConnectNamedPipe blocks until the load opens the pipe, so the writing end needs a thread of
    // its own. FlushFileBuffers then waits until the bytes have been read, before the close ends
    // the stream.
    std::thread writer([&] {
        ConnectNamedPipe(server, nullptr);
        DWORD written = 0;
        WriteFile(server, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        FlushFileBuffers(server);
        CloseHandle(server);
    });
    // The server end is still open here, as the writer waits for a client; hence one fewer at the
    // end.
    const int descriptors = OpenDescriptorCount();
    TBitmap bitmap;
    // An exception leaving the test here would destroy a joinable thread and terminate the whole
    // run.
    EXPECT_NO_THROW(bitmap = LoadBitmapFile(PathText(name), ClipWidth, ClipHeight));
    writer.join();
    EXPECT_EQ(bitmap.Pixels, (std::vector<std::uint32_t> { 0xFF102030, 0xFF405060 }));
    EXPECT_EQ(OpenDescriptorCount(), descriptors - 1) << "the pipe's server end is closed too";
}

// A pipe whose writer holds it open and never writes: the load gives up
// within moments, naming the pipe, instead of waiting for as long as the
// writer lives.
TEST_F(LoadBitmapFileTest, SilentPipeFailsSoonInsteadOfHanging)
{
    const std::wstring name = L"\\\\.\\pipe\\tarnwick-silent-" + std::to_wstring(GetCurrentProcessId());
    const HANDLE server = CreateNamedPipeW(name.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
        1 << 16, 1 << 16, 0, nullptr);
    ASSERT_NE(server, INVALID_HANDLE_VALUE);
    const int descriptors = OpenDescriptorCount();
    const HANDLE loaded = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::string message;
    std::thread reader([&] {
        message = LoadError(PathText(name));
        SetEvent(loaded);
    });
    // Generous: the load gives up after a second; a hanging one waits for the writer.
    const bool answered = WaitForSingleObject(loaded, 15000) == WAIT_OBJECT_0;
    // Closing before the join breaks the pipe, which frees a load that is still waiting; the other
    // way round, a hang would block the join forever.
    CloseHandle(server);
    reader.join();
    CloseHandle(loaded);
    EXPECT_TRUE(answered) << "the load waited for the silent writer";
    // The reader thread wrote the message, so it may be read only after the join.
    EXPECT_EQ(message, "Cannot open file \"" + PathText(name) + "\". " + SystemReason(ERROR_TIMEOUT));
    EXPECT_EQ(OpenDescriptorCount(), descriptors - 1) << "the reader's handles are closed";
}
#else
TEST_F(LoadBitmapFileTest, FifoWithoutWriterIsEmptyNotHanging)
{
    const auto path = (Dir.Path / "pipe.bmp").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int descriptors = OpenDescriptorCount();
    // With no writer, a blocking open would wait for one, while a non-blocking read reports the
    // end at once. The result is an empty bitmap, not an error.
    EXPECT_TRUE(LoadBitmapFile(path, ClipWidth, ClipHeight).Empty());
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

TEST_F(LoadBitmapFileTest, FifoDeliversPicture)
{
    const auto path = (Dir.Path / "pipe.bmp").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    // Our own reading end keeps the written bytes in the pipe after the writer closes.
    const int keep = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(keep, 0);
    // A non-blocking open for writing fails with ENXIO unless a reader exists, so the reading end
    // has to be opened first.
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    TBmpBuilder bmp;
    bmp.Width = 2;
    bmp.Pixels = Rows({ Bgr({ 0x102030, 0x405060 }) });
    const auto bytes = bmp.Bytes();
    ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(writer);

    // The only writer is closed by now, so the load meets the end of the stream after the
    // picture's bytes.
    const TBitmap bitmap = LoadBitmapFile(path, ClipWidth, ClipHeight);
    ::close(keep);
    EXPECT_EQ(bitmap.Width, 2);
    EXPECT_EQ(bitmap.Height, 1);
    EXPECT_EQ(bitmap.Pixels, (std::vector<std::uint32_t> { 0xFF102030, 0xFF405060 }));
}

TEST_F(LoadBitmapFileTest, EndlessDeviceIsReadOnlyAsFarAsNeeded)
{
    // The device yields zero bytes without end, so a load that read to the end first would never
    // return.
    EXPECT_EQ(LoadError("/dev/zero"), "Bitmap image is not valid");
}
#endif

// A picture of 3.4 GB whose top rows lie at the very end of a sparse file:
// found there, not at the start, and without reading what lies between.
TEST_F(LoadBitmapFileTest, ReadsTopRowsAtEndOfBigFile)
{
    constexpr std::int64_t height = 1 << 22;
    // 272 * 3 = 816 is a multiple of 4, so rows need no padding. Times 4194304 rows that is
    // 3422552064 bytes, beyond a signed 32-bit integer, hence the 64-bit types.
    constexpr std::int64_t stride = ClipWidth * 3;
    TBmpBuilder bmp;
    bmp.Width = ClipWidth;
    bmp.Height = static_cast<std::int32_t>(height);
    bmp.Pixels = Bgr({ 0x8090F0 }); // the bottom-left pixel
    const auto header = bmp.Bytes();
    const auto path = Dir.Path / "big.bmp";
    WriteBytes(path, header);
    // The built bytes end with the one 3-byte pixel, so the pixel data starts 3 bytes before their
    // end.
    const std::uint64_t pixelStart = header.size() - 3;
    std::filesystem::resize_file(path, pixelStart + height * stride);

    std::vector<std::uint8_t> top;
    // Rows are stored bottom up: stored row 4194288 is y = 15 and the last, 4194303, is y = 0.
    for (int stored = static_cast<int>(height) - ClipHeight; stored < height; ++stored) {
        const int y = static_cast<int>(height - 1 - stored);
        for (int x = 0; x < ClipWidth; ++x) {
            // Each pixel encodes its own position, so a shifted row or column shows up; the
            // largest value, 0x10F0F at x = 271, y = 15, fits in 24 bits.
            const auto colour = Bgr({ static_cast<std::uint32_t>(x << 8 | y) });
            top.insert(top.end(), colour.begin(), colour.end());
        }
    }
    {
        // Opening with in as well as out keeps the file's contents; out alone would truncate it.
        // The block closes the stream, so the rows are written out before the load.
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(pixelStart + (height - ClipHeight) * stride));
        out.write(reinterpret_cast<const char*>(top.data()), static_cast<std::streamsize>(top.size()));
        ASSERT_TRUE(out.good());
    }

    const TBitmap bitmap = LoadBitmapFile(PathText(path), ClipWidth, ClipHeight);
    ASSERT_EQ(bitmap.Width, ClipWidth);
    ASSERT_EQ(bitmap.Height, ClipHeight);
    for (int y = 0; y < ClipHeight; ++y)
        for (int x = 0; x < ClipWidth; ++x)
            ASSERT_EQ(bitmap.Pixels[y * ClipWidth + x], 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y))
                << x << "," << y;
    // The transparent colour comes from the bottom-left pixel of the whole picture, far outside
    // the clip, whose own bottom-left pixel is 0x00000F.
    EXPECT_EQ(bitmap.TransparentColor, 0xFF8090F0u);
}

} // namespace
