/*
 * Checks with random images, teams and texts that a save rewrites the chosen team's record and
 * nothing else, and that selecting the team again shows the stored bytes. MakeCase builds the
 * image, the texts to type and the bytes they must become from one random generator. The test then
 * writes the image, loads it, saves the texts, compares the file with an expected copy and
 * reselects the team. The rounds share one path, but each starts with a new file content, view and
 * actions object.
 */
#include "tests/support/DescriptorCount.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RomImage.h"
#include "stats/TEditorActions.h"
#include "tests/support/TFakeView.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <random>

namespace faults {
namespace {

namespace fs = std::filesystem;

constexpr int CaseCount = 300;
constexpr std::uint32_t FirstSeed = 0x7A2E0001;
constexpr std::size_t LargestImage = 40000;
// Image sizes where the records start and end.
constexpr std::size_t BoundaryLow = 15799 - 4;
// With BoundaryLow this gives sizes from 15795 to 15903, so records cut short by a few bytes come
// up often.
constexpr std::size_t BoundaryHigh = 15899 + 4;

// Texts that reach a save only by pasting or typing past the field's range;
// the low eight bits of their value are stored.
struct TFieldText {
    const char* Text;
    std::uint8_t Stored;
};

// Values wrap to eight bits: -255 + 256 gives 1, and 256 gives 0. The prefixes $, X and 0x mark
// hexadecimal, but a leading zero does not mean octal: 0255 stores 255, not 173.
constexpr TFieldText UnusualTexts[] = {
    {"-1", 255},
    {"256", 0},
    {"$FF", 255},
    {"007", 7},
    {"$1f", 31},
    {"0x100", 0},
    {"-256", 0},
    {"-255", 1},
    {"+42", 42},
    {"  12", 12},
    {"2147483647", 255},
    {"-2147483648", 0},
    {"$FFFFFFFF", 255},
    {"X7F", 127},
    {"-$80", 128},
    {"0255", 255},
};

struct TCase {
    std::size_t ImageSize;
    int Team;
    TBytes Image;
    TFieldTexts Texts;
    TTeamStatRecord Stored;
};

// The order of the draws fixes what a seed means; an added or moved draw changes the cases of the
// seeds in use.
TCase MakeCase(std::mt19937& random)
{
    TCase c;
    if (random() % 2 == 0)
        c.ImageSize = std::uniform_int_distribution<std::size_t>(BoundaryLow, BoundaryHigh)(random);
    else
        c.ImageSize = std::uniform_int_distribution<std::size_t>(0, LargestImage)(random);
    c.Team = std::uniform_int_distribution<int>(0, TeamCount - 1)(random);
    c.Image.resize(c.ImageSize);
    for (auto& byte : c.Image)
        byte = static_cast<std::uint8_t>(random() & 0xFF);
    for (std::size_t k = 0; k < RecordSize; ++k) {
        // About one field in five gets an unusual text, the others the plain decimal form of a
        // random byte.
        if (random() % 5 == 0) {
            const TFieldText& unusual = UnusualTexts[random() % std::size(UnusualTexts)];
            c.Texts[k] = unusual.Text;
            c.Stored[k] = unusual.Stored;
        } else {
            const auto value = static_cast<std::uint8_t>(random() & 0xFF);
            c.Texts[k] = std::to_string(value);
            c.Stored[k] = value;
        }
    }
    return c;
}

class SaveLoadPropertyTest : public TTempFolderTest {};

TEST_F(SaveLoadPropertyTest, SaveChangesOnlyTheRecordAndLoadShowsIt)
{
    const fs::path path = Folder / "image.gb";
    const int descriptorsBefore = OpenDescriptorCount();
    for (int index = 0; index < CaseCount; ++index) {
        const std::uint32_t seed = FirstSeed + static_cast<std::uint32_t>(index);
        std::mt19937 random(seed);
        const TCase c = MakeCase(random);
        const auto offset = static_cast<std::size_t>(TeamOffset(c.Team));
        SCOPED_TRACE("seed " + std::to_string(seed) + ": image of " + std::to_string(c.ImageSize)
            + " bytes, team " + std::to_string(c.Team));
        WriteBytes(path, c.Image);

        TFakeView view;
        TEditorActions actions(view);
        view.Team = c.Team;
        view.DialogAnswer = path.string();
        // A record that ends exactly at the end of the file still counts as held.
        const bool holdsRecord = c.ImageSize >= offset + RecordSize;
        ASSERT_EQ(ErrorOf([&] { actions.LoadRomButtonClick(); }), holdsRecord ? "no error" : "Read beyond end of file");
        if (holdsRecord) {
            ASSERT_EQ(view.Fields, ExpectedFields(c.Image, c.Team));
        }

        view.Fields = c.Texts;
        // The save must succeed even when the load before it failed, since a short file is
        // extended.
        ASSERT_EQ(ErrorOf([&] { actions.SaveCurrentButtonClick(); }), "no error");

        // Before the old end: old bytes but the record; past it: zeros up to the record.
        TBytes expected = c.Image;
        // The larger size wins, so an image longer than the record's end keeps its length.
        expected.resize(std::max(c.ImageSize, offset + RecordSize), 0);
        std::copy(c.Stored.begin(), c.Stored.end(), expected.begin() + static_cast<std::ptrdiff_t>(offset));
        const TBytes after = ReadBytes(path);
        // Sizes are compared first because the mismatch below walks expected for as long as after
        // lasts.
        ASSERT_EQ(after.size(), expected.size());
        const auto differ = std::mismatch(after.begin(), after.end(), expected.begin());
        ASSERT_TRUE(differ.first == after.end())
            << "first wrong byte at " << (differ.first - after.begin()) << ": " << int(*differ.first)
            << " instead of " << int(*differ.second);

        // Emptied so that texts left from the save cannot pass for a fresh load: a typed 007 must
        // come back as 7.
        view.Fields.fill("");
        ASSERT_EQ(ErrorOf([&] { actions.TeamSelectSelect(); }), "no error");
        TFieldTexts shown;
        for (std::size_t k = 0; k < RecordSize; ++k)
            shown[k] = std::to_string(c.Stored[k]);
        ASSERT_EQ(view.Fields, shown);
    }
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "descriptors leaked";
}

} // namespace
} // namespace faults
