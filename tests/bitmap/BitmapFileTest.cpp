#include "BmpBuilder.h"
#include "DescriptorCount.h"
#include "FileBytes.h"

#include "TBitmap.h"
#include "TEditorError.h"
#include "TempFolder.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int ClipWidth = 272;
constexpr int ClipHeight = 16;

std::string LoadError(const std::string& path)
{
    try {
        LoadBitmapFile(path, ClipWidth, ClipHeight);
    } catch (const TEditorError& error) {
        return error.what();
    }
    return "no failure";
}

class LoadBitmapFileTest : public testing::Test {
protected:
    TTempFolder Dir;
};

struct TOpenFailureCase {
    const char* Name;
    const char* RelativePath; // "" for the folder itself
    const char* ReportedPath; // as the message names it
    const char* Reason;
};

constexpr TOpenFailureCase OpenFailureCases[] = {
    { "MissingFile", "img/nekketsu.bmp", "img/nekketsu.bmp", "No such file or directory" },
    { "FolderAsFile", "", "", "Is a directory" },
    { "DotSegmentsResolved", "./img/../hanazono.bmp", "hanazono.bmp", "No such file or directory" },
    { "FileAsFolder", "plain.bmp/x.bmp", "plain.bmp/x.bmp", "Not a directory" },
};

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
    const std::string folder = Dir.Path.string();
    const std::string path = *test.RelativePath ? folder + "/" + test.RelativePath : folder;
    const std::string reported = *test.ReportedPath ? folder + "/" + test.ReportedPath : folder;
    const int descriptors = OpenDescriptorCount();
    EXPECT_EQ(LoadError(path), "Cannot open file \"" + reported + "\". " + test.Reason);
    EXPECT_EQ(OpenDescriptorCount(), descriptors);
}

INSTANTIATE_TEST_SUITE_P(Files, OpenFailureTest, testing::ValuesIn(OpenFailureCases),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(LoadBitmapFileTest, FifoWithoutWriterIsEmptyNotHanging)
{
    const auto path = (Dir.Path / "pipe.bmp").string();
    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    const int descriptors = OpenDescriptorCount();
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
    const int writer = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(writer, 0);
    TBmpBuilder bmp;
    bmp.Width = 2;
    bmp.Pixels = Rows({ Bgr({ 0x102030, 0x405060 }) });
    const auto bytes = bmp.Bytes();
    ASSERT_EQ(::write(writer, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    ::close(writer);

    const TBitmap bitmap = LoadBitmapFile(path, ClipWidth, ClipHeight);
    ::close(keep);
    EXPECT_EQ(bitmap.Width, 2);
    EXPECT_EQ(bitmap.Height, 1);
    EXPECT_EQ(bitmap.Pixels, (std::vector<std::uint32_t> { 0xFF102030, 0xFF405060 }));
}

TEST_F(LoadBitmapFileTest, EndlessDeviceIsReadOnlyAsFarAsNeeded)
{
    EXPECT_EQ(LoadError("/dev/zero"), "Bitmap image is not valid");
}

// A picture of 3.4 GB whose top rows lie at the very end of a sparse file:
// found there, not at the start, and without reading what lies between.
TEST_F(LoadBitmapFileTest, ReadsTopRowsAtEndOfBigFile)
{
    constexpr std::int64_t height = 1 << 22;
    constexpr std::int64_t stride = ClipWidth * 3;
    TBmpBuilder bmp;
    bmp.Width = ClipWidth;
    bmp.Height = static_cast<std::int32_t>(height);
    bmp.Pixels = Bgr({ 0x8090F0 }); // the bottom-left pixel
    const auto header = bmp.Bytes();
    const auto path = Dir.Path / "big.bmp";
    WriteBytes(path, header);
    const std::uint64_t pixelStart = header.size() - 3;
    std::filesystem::resize_file(path, pixelStart + height * stride);

    std::vector<std::uint8_t> top;
    for (int stored = static_cast<int>(height) - ClipHeight; stored < height; ++stored) {
        const int y = static_cast<int>(height - 1 - stored);
        for (int x = 0; x < ClipWidth; ++x) {
            const auto colour = Bgr({ static_cast<std::uint32_t>(x << 8 | y) });
            top.insert(top.end(), colour.begin(), colour.end());
        }
    }
    {
        std::fstream out(path, std::ios::binary | std::ios::in | std::ios::out);
        out.seekp(static_cast<std::streamoff>(pixelStart + (height - ClipHeight) * stride));
        out.write(reinterpret_cast<const char*>(top.data()), static_cast<std::streamsize>(top.size()));
        ASSERT_TRUE(out.good());
    }

    const TBitmap bitmap = LoadBitmapFile(path.string(), ClipWidth, ClipHeight);
    ASSERT_EQ(bitmap.Width, ClipWidth);
    ASSERT_EQ(bitmap.Height, ClipHeight);
    for (int y = 0; y < ClipHeight; ++y)
        for (int x = 0; x < ClipWidth; ++x)
            ASSERT_EQ(bitmap.Pixels[y * ClipWidth + x], 0xFF000000u | static_cast<std::uint32_t>(x << 8 | y))
                << x << "," << y;
    EXPECT_EQ(bitmap.TransparentColor, 0xFF8090F0u);
}

} // namespace
