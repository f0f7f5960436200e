// The patches of tarnwick-stats: for each of four pairs of images, the size
// of its IPS and BPS patch beside the size a careful patch takes, and the
// times of making and applying it.
//
//   tarnwick-patch-bench

#include "bench/TTextTable.h"
#include "cli/Patch.h"
#include "tests/cli/PatchShapes.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Odd, so the sorted times have a true middle: 5 / 2 is index 2, the third of five. It must stay
// above zero, as MedianMs indexes into the list it fills.
constexpr int Runs = 5;
// A patch takes at most this many times a careful one's size.
constexpr double SizeGoal = 2.0;

std::string Format(double value, const char* unit, int decimals = 1)
{
    // Room for 63 characters and the terminator; snprintf cuts longer text short instead of
    // overrunning.
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
    return text;
}

// The median of `Runs` calls of `step`, in milliseconds.
template <typename TStep>
double MedianMs(TStep&& step)
{
    std::vector<double> ms;
    for (int run = 0; run < Runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        step();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// Gives the exit status: 0 when each patch keeps to SizeGoal, 1 when one is larger. The times are
// only shown and never change the result.
int Run()
{
    TTextTable table({"patch", "bytes", "careful", "ratio", "goal", "", "make", "apply"},
        {false, true, true, true, true, false, true, true});
    bool met = true;
    const std::vector<TPatchShape> shapes = PatchShapes();
    for (const TPatchShape& shape : shapes) {
        // Compares addresses, so the loop variable must stay a reference into shapes; a copy would
        // put a gap before the first group too.
        if (&shape != &shapes.front())
            table.AddGap();
        struct TFormat {
            const char* Name;
            TBytes (*Make)(const TBytes&, const TBytes&);
            std::size_t Careful;
        };
        for (const TFormat& format : {TFormat {"IPS", MakeIpsPatch, shape.GoodIps}, TFormat {"BPS", MakeBpsPatch, shape.GoodBps}}) {
            TBytes patch;
            // Each run overwrites patch, so the last one made is what gets applied and measured
            // below.
            const double makeMs = MedianMs([&] { patch = format.Make(shape.Original, shape.Edited); });
            TBytes result;
            const double applyMs = MedianMs([&] { result = ApplyPatch(shape.Original, patch); });
            // A patch that fails the round trip ends the run through main's handler before any
            // table is printed.
            if (result != shape.Edited)
                throw std::runtime_error(std::string(format.Name) + " of " + shape.Name + " does not give the edited image");
            // The goal is tested on the unrounded ratio: 501 bytes against 250 is 2.004, shown as
            // 2.00x yet MISSED.
            const double ratio = static_cast<double>(patch.size()) / static_cast<double>(format.Careful);
            met = met && ratio <= SizeGoal;
            table.AddRow({std::string(shape.Name) + ", " + format.Name, std::to_string(patch.size()),
                std::to_string(format.Careful), Format(ratio, "x", 2), "<=" + Format(SizeGoal, "x", 2),
                ratio <= SizeGoal ? "met" : "MISSED", Format(makeMs, " ms", 2), Format(applyMs, " ms", 2)});
        }
    }
    std::cout << table.Text() << '\n'
              << "Patches made in memory by the program's own code between the pairs of tests/cli/PatchShapes.h;\n"
                 "careful: the records or actions the change calls for, counted by hand; times: medians of "
              << Runs << " runs.\n";
    return met ? 0 : 1;
}

} // namespace

int main()
{
    try {
        return Run();
    } catch (const std::exception& error) {
        // Also exits with 1, so only this message tells an error from a missed goal.
        std::cerr << "tarnwick-patch-bench: " << error.what() << '\n';
        return 1;
    }
}
