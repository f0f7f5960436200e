/*
 * Tests dropping a ROM file on the editor in two stages. DroppedRomPath is run over a table of
 * drops to see which it takes, then TEditorActions::RomFileDropped is run against a fake view to
 * see that a taken path loads as a file chosen in the dialog would. The second stage uses real
 * files in a temporary folder and reads the outcome from the view's recorded state.
 */
#include "platform/ProgramLocation.h"
#include "stats/RomDrop.h"
#include "stats/TEditorActions.h"
#include "stats/TeamTable.h"
#include "tests/support/CaseName.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RomImage.h"
#include "tests/support/TFakeView.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct TDropCase {
    const char* Name;
    std::vector<TDroppedItem> Items;
    const char* Taken;  // nullptr: refused
};

const TDropCase DropCases[] = {
    {"one file", {{"/roms/game.gb", TDroppedKind::File}}, "/roms/game.gb"},
    {"any extension", {{"/roms/game.bin", TDroppedKind::File}}, "/roms/game.bin"},
    {"nothing", {}, nullptr},
    {"two files", {{"/roms/a.gb", TDroppedKind::File}, {"/roms/b.gb", TDroppedKind::File}}, nullptr},
    {"a folder", {{"/roms", TDroppedKind::Folder}}, nullptr},
    {"a file and a folder", {{"/roms/a.gb", TDroppedKind::File}, {"/roms", TDroppedKind::Folder}}, nullptr},
    {"no file at all", {{"https://example.org/a.gb", TDroppedKind::Other}}, nullptr},
    {"a file without a path", {{"", TDroppedKind::File}}, nullptr},
};

class DroppedRomPathTest : public testing::TestWithParam<TDropCase> {};

TEST_P(DroppedRomPathTest, TakesOneFileOnly)
{
    const TDropCase& drop = GetParam();
    const auto taken = DroppedRomPath(drop.Items);
    // A null Taken stands for a refusal, so it must be tested before a string is built from it.
    // The *taken in the other branch is evaluated just when the check fails, that is, when there
    // is a value to print.
    if (drop.Taken)
        EXPECT_EQ(taken, std::optional<std::string>(drop.Taken));
    else
        EXPECT_FALSE(taken.has_value()) << *taken;
}

INSTANTIATE_TEST_SUITE_P(Drops, DroppedRomPathTest, testing::ValuesIn(DropCases), TCaseNamer());

class RomFileDroppedTest : public TTempFolderTest {
protected:
    // Declared before Actions, which is constructed with a reference to it.
    TFakeView View;
    TEditorActions Actions {View};
};

TEST_F(RomFileDroppedTest, LoadsAsIfChosenAndTheDialogStartsThere)
{
    const auto path = (Folder / "dropped.gb");
    const TBytes image = PatternImage(32 * 1024, 9);
    WriteBytes(path, image);
    // The team has to be set before the drop, because the load fills the fields for the team
    // selected at that moment.
    View.Team = 2;

    EXPECT_EQ(ErrorOf([&] { Actions.RomFileDropped(path.string()); }), "no error");

    EXPECT_EQ(Actions.RomFileName(), path.string());
    EXPECT_EQ(View.DialogStart, path.string());
    EXPECT_TRUE(View.TeamSelectEnabled);
    EXPECT_TRUE(View.SaveCurrentEnabled);
    EXPECT_EQ(View.Fields, ExpectedFields(image, 2));
    EXPECT_EQ(View.PicturePath, std::string(FakeProgramDirectory) + "img" + PathSeparator + "reihou.bmp");
}

TEST_F(RomFileDroppedTest, AFailedLoadReportsAsTheDialogsChoiceDoes)
{
    const auto path = (Folder / "missing.gb").string();

    EXPECT_EQ(ErrorOf([&] { Actions.RomFileDropped(path); }), "File not found");

    // The name and the dialog's start are kept even though the load failed; just the picture is
    // left unloaded.
    EXPECT_EQ(Actions.RomFileName(), path);
    EXPECT_EQ(View.DialogStart, path);
    EXPECT_TRUE(View.TeamSelectEnabled);
    EXPECT_EQ(View.PictureLoads, 0);
}

} // namespace
