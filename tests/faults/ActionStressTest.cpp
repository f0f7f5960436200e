/*
 * Repeats load and save thousands of times on one image to find slow leaks and rare mix-ups. Each
 * cycle selects a team, compares the fields shown with an in-memory model of the image, then types
 * new values into both the view and the model and saves. Descriptors and resident memory are
 * measured between a warm-up and the main run, and the file must equal the model at the end.
 */
#include "tests/support/DescriptorCount.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RomImage.h"
#include "stats/TEditorActions.h"
#include "tests/support/TFakeView.h"
#include "tests/support/TempFolder.h"

#include <fstream>
#include <iostream>

namespace faults {
namespace {

namespace fs = std::filesystem;

constexpr int Cycles = 10000;
// Lets one-time allocations settle before the baseline is taken.
constexpr int WarmUpCycles = 500;
constexpr long AllowedGrowthKiB = 1024;

// Returns -1 if the line is not found. The prefix is six characters long; stol then skips the
// blanks and stops at the unit.
long ResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stol(line.substr(6));
    return -1;
}

class ActionStressTest : public TTempFolderTest {};

TEST_F(ActionStressTest, ManyLoadSaveCyclesKeepDescriptorsMemoryAndBytes)
{
    const fs::path path = Folder / "image.gb";
    TBytes model = PatternImage(32 * 1024, 11);
    WriteBytes(path, model);

    TFakeView view;
    TEditorActions actions(view);
    view.DialogAnswer = path.string();
    ASSERT_EQ(ErrorOf([&] { actions.LoadRomButtonClick(); }), "no error");

    int mismatchedLoads = 0;
    std::string firstFailure;
    const auto cycle = [&](int i) {
        // Visits the teams in the order 0, 3, 1, 4, 2, so all five are covered every five cycles.
        const int team = (i * 3) % TeamCount;
        const auto offset = static_cast<std::size_t>(TeamOffset(team));
        view.Team = team;
        const std::string loadError = ErrorOf([&] { actions.TeamSelectSelect(); });
        if (loadError != "no error" || view.Fields != ExpectedFields(model, team)) {
            if (mismatchedLoads++ == 0)
                firstFailure = "cycle " + std::to_string(i) + ": load gave " + loadError + " and showed "
                    + view.Fields[0] + ".." + view.Fields[RecordSize - 1];
        }
        for (std::size_t k = 0; k < RecordSize; ++k) {
            // The value depends on the cycle, field and team, so leftovers from an earlier save
            // show up: cycle 500 writes 140, 147, 154 and so on for team 0.
            const auto value = static_cast<std::uint8_t>((i * 31 + static_cast<int>(k) * 7 + team) & 0xFF);
            view.Fields[k] = std::to_string(value);
            // Updated before the save, so a save that is lost shows as a difference at the team's
            // next load or in the final comparison.
            model[offset + k] = value;
        }
        const std::string saveError = ErrorOf([&] { actions.SaveCurrentButtonClick(); });
        if (saveError != "no error" && firstFailure.empty())
            firstFailure = "cycle " + std::to_string(i) + ": save gave " + saveError;
    };

    for (int i = 0; i < WarmUpCycles; ++i)
        cycle(i);
    const int descriptorsBefore = OpenDescriptorCount();
    const long residentBefore = ResidentKiB();
    for (int i = WarmUpCycles; i < WarmUpCycles + Cycles; ++i)
        cycle(i);
    const long residentAfter = ResidentKiB();

    EXPECT_EQ(firstFailure, "") << mismatchedLoads << " loads showed other values than saved";
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "descriptors leaked";
    // Rules out the -1 of a failed lookup, which would make the growth check meaningless.
    ASSERT_GT(residentBefore, 0) << "no VmRSS in /proc/self/status";
#if defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer's quarantine holds freed memory, so growth says nothing here.
    std::cout << "[ note ] resident memory " << residentBefore << " -> " << residentAfter
              << " KiB, not bounded under AddressSanitizer\n";
#else
    EXPECT_LT(residentAfter - residentBefore, AllowedGrowthKiB)
        << "resident memory grew from " << residentBefore << " KiB to " << residentAfter << " KiB";
#endif
    EXPECT_TRUE(ReadBytes(path) == model) << "the image differs from the saved values";
}

} // namespace
} // namespace faults
