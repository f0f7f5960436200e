// Benchmarks of Tarnwick Editor, printed as one table: start-up time and peak
// memory beside the same window made of stock widgets and beside a minimal Qt
// Widgets program, files read at start-up, a team switch and a save from
// real input beside the same window of stock widgets doing the same reads
// (on Xvfb), the system calls and time of loading and saving a team, and the
// time to decode a portrait strip.
//
//   tarnwick-bench [--display :N]                  N: an X server for the Xvfb rows
//   tarnwick-bench --actions load|save PATH COUNT  runs actions only (traced by the bench)
//   tarnwick-bench --portraits                     the portrait rows alone

#include "bench/ActionBench.h"
#include "bench/ChildProcess.h"
#include "bench/PortraitBench.h"
#include "bench/TTextTable.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <sched.h>
#include <unistd.h>
#include <vector>

using namespace std::chrono_literals;

namespace {

// Recorded starts per program and platform; the warm-up start comes on top and is thrown away.
constexpr int StartupRuns = 30;
constexpr auto StartupLimit = 30s;
// Beside the same window made of stock widgets, and beside a window with one button.
constexpr double StockStartupGoal = 1.05;
constexpr double StockMemoryGoal = 1.05;
constexpr double StartupGoal = 1.25;
constexpr double MemoryGoal = 1.15;

// Actions in the shorter of two traced runs. The longer run does twice as many, and their
// difference, again this number, is what the counts are divided by.
constexpr int TracedActions = 200;
constexpr int TimedBlocks = 10;
// Ten blocks of this size give 20000 samples per image and action.
constexpr int TimedActionsPerBlock = 2000;
constexpr int WarmUpActions = 200;
constexpr double SizeTolerance = 0.2;

constexpr int PortraitRuns = 5;
// A portrait costs at most this many times reading its file.
constexpr double PortraitGoal = 2.0;

constexpr int LatencyRounds = 3;
// What a user feels: one frame at 60 Hz.
constexpr double FrameGoalMs = 16;

// Also the amount of data MakeImage writes before it extends a file, so an image must not be made
// smaller than this.
constexpr std::int64_t SmallImageSize = 32 * 1024;
// The LL suffix makes the whole product 64-bit; 4294967296 does not fit a 32-bit int.
constexpr std::int64_t LargeImageSize = 4LL * 1024 * 1024 * 1024;

struct TSummary {
    double Median = 0;
    double Min = 0;
    double Max = 0;
    std::size_t Count = 0;
};

// Takes its own copy to sort, so the caller's samples keep their order. An odd count gives the
// middle value: 5, 1, 3 sorts to 1, 3, 5 and yields 3. An even count gives the mean of the middle
// two: 4, 1, 3, 2 yields (2 + 3) / 2 = 2.5. No values give all zeros with Count 0, since front()
// and back() need at least one.
TSummary Summarize(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    const double median = values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
    return {median, values.front(), values.back(), values.size()};
}

// Rounds for display, so verdicts are taken from the raw numbers instead: 1.052 with unit x and 2
// decimals reads 1.05x. Text longer than the buffer is cut off by snprintf.
std::string Format(double value, const char* unit, int decimals = 1)
{
    char text[64];
    std::snprintf(text, sizeof text, "%.*f%s", decimals, value, unit);
    return text;
}

// What nproc says: the processors this process may run on.
int ProcessorCount()
{
    // A failed query gives 0, which the heading prints as it stands.
    cpu_set_t processors;
    return sched_getaffinity(0, sizeof processors, &processors) == 0 ? CPU_COUNT(&processors) : 0;
}

// The three load averages of /proc/loadavg.
std::string LoadAverage()
{
    std::ifstream file("/proc/loadavg");
    std::string one, five, fifteen;
    file >> one >> five >> fifteen;
    // One failed read leaves the stream in its failed state, so this single test covers a missing
    // file as well as a short one.
    return file ? one + " " + five + " " + fifteen : "unknown";
}

std::string Verdict(bool met)
{
    return met ? "met" : "MISSED";
}

// Returns what follows the colon on the first line that starts with `key`, without the leading
// blanks: "model name : X" gives "X". A matching line without a colon gives an empty text, and no
// matching line or no readable file gives "unknown".
std::string FirstLineOf(const std::string& path, const std::string& key)
{
    std::ifstream file(path);
    std::string line;
    while (std::getline(file, line))
        if (line.starts_with(key)) {
            const auto colon = line.find(':');
            return colon == std::string::npos ? "" : line.substr(line.find_first_not_of(" \t", colon + 1));
        }
    return "unknown";
}

// A folder of scratch files, removed with everything in it.
class TScratchFolder {
public:
    TScratchFolder()
    {
        const char* base = std::getenv("TMPDIR");
        // mkdtemp replaces the six X in place, so the pattern has to be a writable string;
        // afterwards it holds the real folder name. An empty TMPDIR counts as unset.
        std::string pattern = std::string(base && *base ? base : "/tmp") + "/tarnwick-bench.XXXXXX";
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a scratch folder in " + pattern);
        Path = pattern;
        std::filesystem::create_directory(Path / "work");
    }
    // Runs on an exception too, as long as it is caught further up, which main does.
    ~TScratchFolder() { std::filesystem::remove_all(Path); }
    // A copy would name the same folder, and the first of the two to go would delete it under the
    // other.
    TScratchFolder(const TScratchFolder&) = delete;
    TScratchFolder& operator=(const TScratchFolder&) = delete;

    std::string File(const std::string& name) const { return (Path / name).string(); }
    // An empty folder, the working folder of the programs started.
    std::string WorkFolder() const { return File("work"); }

private:
    std::filesystem::path Path;
};

// The same 32 KiB of data, then a hole up to `size`.
std::string MakeImage(const TScratchFolder& folder, const std::string& name, std::int64_t size)
{
    std::string data(SmallImageSize, '\0');
    // A fixed pattern keeps runs comparable: bytes 0, 1 and 2 are 5, 18 and 31, and byte 20 is 265
    // & 0xFF = 9.
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<char>((i * 13 + 5) & 0xFF);
    const std::string path = folder.File(name);
    {
        // The inner scope closes the stream, so its buffered bytes reach the file before
        // resize_file sets the length.
        std::ofstream file(path, std::ios::binary);
        file.write(data.data(), static_cast<std::streamsize>(data.size()));
        if (!file)
            throw std::runtime_error("cannot write " + path);
    }
    // For the small image the length stays as it is. For the large one the file grows without its
    // added bytes being written, which a file system with sparse files stores as a hole.
    std::filesystem::resize_file(path, static_cast<std::uintmax_t>(size));
    return path;
}

// ---- Start-up ---------------------------------------------------------------

struct TPlatform {
    std::string Name;
    std::vector<std::string> Environment;
};

// The two lists run in parallel: StartOnce appends to both or to neither.
struct TStartupSamples {
    std::vector<double> Ms;
    std::vector<double> MiB;
};

// One start of `program` with the first-paint hook preloaded.
void StartOnce(const std::string& program, const TPlatform& platform, const std::string& folder,
    TStartupSamples& samples)
{
    std::vector<std::string> environment = platform.Environment;
    // Two adjacent literals, joined by the compiler; the macro must therefore expand to a string
    // literal.
    environment.push_back("LD_PRELOAD=" TARNWICK_FIRST_PAINT_HOOK);
    const TChildRun run = RunChild({program}, environment, folder, StartupLimit);

    std::istringstream lines(run.Output);
    std::string line;
    // The program and its libraries may print lines of their own, so lines are skipped until one
    // has the hook's format with both numbers. That first match ends the search.
    while (std::getline(lines, line)) {
        long long paintedNs = 0;
        long peakKiB = 0;
        if (std::sscanf(line.c_str(), "first-paint %lld %ld", &paintedNs, &peakKiB) == 2) {
            // The hook's time and StartNs have to come from the same clock, as the difference
            // means nothing otherwise. A difference of 84500000 ns becomes 84.5 ms.
            samples.Ms.push_back(static_cast<double>(paintedNs - run.StartNs) / 1e6);
            samples.MiB.push_back(static_cast<double>(peakKiB) / 1024);
            return;
        }
    }
    // Reached when no line matched, whatever the exit status was. The child's output goes into the
    // message because it is the best hint at why nothing was painted.
    throw std::runtime_error(program + " on " + platform.Name + " never painted"
        + (run.TimedOut ? " (killed after the time limit)" : "") + "; its output:\n" + run.Output);
}

// Measures the programs in turn on one platform, then adds two groups of rows, time and memory. A
// group has one row per program and one ratio row for each program the editor is compared with. A
// start that never paints throws, and then no rows are added.
void AddStartupRows(TTextTable& table, const TPlatform& platform, const std::string& folder)
{
    struct TProgram {
        const char* Path;
        const char* Name;
        TStartupSamples Samples;
    };
    // The editor has to stay first: the ratio rows divide the summary at index 0 by the others,
    // and the goals below follow the same order.
    TProgram programs[] = {
        {TARNWICK_EDITOR, "editor", {}},
        {TARNWICK_STOCK_WIDGETS, "same window of stock widgets", {}},
        {TARNWICK_MINIMAL_WIDGETS, "minimal Qt Widgets program", {}},
    };
    constexpr std::size_t count = std::size(programs);
    // One warm-up start each fills the page cache; then each round starts
    // all of them, in an order that turns with the rounds, so that none
    // always runs right after another.
    for (TProgram& program : programs) {
        StartOnce(program.Path, platform, folder, program.Samples);
        // Drops the warm-up's sample, which may include reading the program from disk.
        program.Samples = {};
    }
    for (int run = 0; run < StartupRuns; ++run)
        for (std::size_t i = 0; i < count; ++i) {
            // Round 0 runs programs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0, 1; then
            // the cycle repeats.
            TProgram& program = programs[(static_cast<std::size_t>(run) + i) % count];
            StartOnce(program.Path, platform, folder, program.Samples);
        }

    struct TMeasure {
        std::string Name;
        // A pointer to member picks the list to summarise, so one loop serves both time and
        // memory.
        std::vector<double> TStartupSamples::*Samples;
        const char* Unit;
        // One goal per program, at the program's own index. The editor's slot holds 0 as a filler,
        // since the ratio loop starts at 1.
        double Goals[count];
    };
    const TMeasure measures[] = {
        {"start-up until painted, " + platform.Name, &TStartupSamples::Ms, " ms", {0, StockStartupGoal, StartupGoal}},
        {"peak memory (VmHWM), " + platform.Name, &TStartupSamples::MiB, " MiB", {0, StockMemoryGoal, MemoryGoal}},
    };
    for (const TMeasure& measure : measures) {
        std::vector<TSummary> summaries;
        for (const TProgram& program : programs) {
            const TSummary summary = Summarize(program.Samples.*measure.Samples);
            summaries.push_back(summary);
            table.AddRow({measure.Name, program.Name, Format(summary.Median, measure.Unit),
                Format(summary.Min, measure.Unit), Format(summary.Max, measure.Unit), std::to_string(summary.Count)});
        }
        for (std::size_t i = 1; i < count; ++i) {
            // The verdict uses the unrounded ratio. A ratio of 1.052 against a goal of 1.05 is
            // therefore printed as 1.05x and still counts as missed.
            const double ratio = summaries[0].Median / summaries[i].Median;
            table.AddRow({measure.Name, std::string("editor / ") + programs[i].Name + " (medians)",
                Format(ratio, "x", 2), "", "", "", "<= " + Format(measure.Goals[i], "x", 2),
                Verdict(ratio <= measure.Goals[i])});
        }
    }
}

// ---- What a user feels ------------------------------------------------------

struct TLatencySamples {
    std::vector<double> Switch;
    std::vector<double> Save;
};

// One run of `program` with the input-latency hook preloaded, on `image`.
void FeelOnce(const std::string& program, const TPlatform& platform, const std::string& folder,
    const std::string& image, TLatencySamples& samples)
{
    // The platform's variables come first, then the hook and the two paths handed to it: the image
    // to work on and the folder of portraits.
    std::vector<std::string> environment = platform.Environment;
    environment.push_back("LD_PRELOAD=" TARNWICK_INPUT_LATENCY_HOOK);
    environment.push_back("TARNWICK_BENCH_ROM=" + image);
    environment.push_back("TARNWICK_BENCH_PORTRAITS=" TARNWICK_PORTRAITS);
    const TChildRun run = RunChild({program}, environment, folder, 60s);

    std::istringstream lines(run.Output);
    std::string line;
    std::size_t found = 0;
    while (std::getline(lines, line)) {
        long long ns = 0;
        // sscanf returns 1 when the leading word matched and a number followed, so other output
        // falls through to the `continue` and is not counted. One run may report several switches
        // and saves.
        if (std::sscanf(line.c_str(), "switch %lld", &ns) == 1)
            samples.Switch.push_back(static_cast<double>(ns) / 1e6);
        else if (std::sscanf(line.c_str(), "save %lld", &ns) == 1)
            samples.Save.push_back(static_cast<double>(ns) / 1e6);
        else
            continue;
        ++found;
    }
    // Unlike a start-up run, this one must also exit with 0. Samples read before a failure are
    // already in the caller's lists, but the exception leaves AddLatencyRows, whose lists are
    // local, so a partial run never reaches the table.
    if (run.ExitCode != 0 || found == 0)
        throw std::runtime_error(program + " on " + platform.Name + ": no latencies"
            + (run.TimedOut ? " (killed after the time limit)" : "") + "; its output:\n" + run.Output);
}

void AddLatencyRows(TTextTable& table, const TPlatform& platform, const std::string& folder, const std::string& image)
{
    struct TProgram {
        const char* Path;
        const char* Name;
        TLatencySamples Samples;
    };
    TProgram programs[] = {
        {TARNWICK_EDITOR, "editor", {}},
        {TARNWICK_STOCK_WIDGETS, "same window of stock widgets", {}},
    };
    for (int round = 0; round < LatencyRounds; ++round)
        for (std::size_t i = 0; i < std::size(programs); ++i) {
            // With two programs the order flips from round to round: editor first, stock window
            // first, editor first.
            TProgram& program = programs[(static_cast<std::size_t>(round) + i) % std::size(programs)];
            FeelOnce(program.Path, platform, folder, image, program.Samples);
        }

    const std::pair<std::string, std::vector<double> TLatencySamples::*> measures[] = {
        {"team switch, key to painted, " + platform.Name, &TLatencySamples::Switch},
        {"save, click to write returned, " + platform.Name, &TLatencySamples::Save},
    };
    for (const auto& [measure, samples] : measures) {
        std::vector<TSummary> summaries;
        for (const TProgram& program : programs) {
            const TSummary summary = Summarize(program.Samples.*samples);
            summaries.push_back(summary);
            // Both programs are held to the frame goal, which shows whether a miss is the editor's
            // own or shared by the stock window.
            table.AddRow({measure, program.Name, Format(summary.Median, " ms", 2), Format(summary.Min, " ms", 2),
                Format(summary.Max, " ms", 2), std::to_string(summary.Count), "<= " + Format(FrameGoalMs, " ms", 0),
                Verdict(summary.Median <= FrameGoalMs)});
        }
        // For information: this ratio has neither goal nor verdict.
        table.AddRow({measure, std::string("editor / ") + programs[1].Name + " (medians)",
            Format(summaries[0].Median / summaries[1].Median, "x", 2)});
    }
}

// ---- Files read at start-up ---------------------------------------------------

bool IsSystemPath(const std::string& path)
{
    // The closing slash keeps a prefix from matching a longer folder name: "/usr/" does not cover
    // "/usrdata/x".
    static const char* const SystemFolders[] = {
        "/usr/", "/lib/", "/lib64/", "/etc/", "/proc/", "/sys/", "/dev/", "/var/cache/fontconfig/"};
    for (const char* folder : SystemFolders)
        if (path.starts_with(folder))
            return true;
    // The user's font cache lies under a home folder that differs between machines, so it is
    // searched for anywhere in the path. The editor and the hook are exempt because measuring
    // itself opens them.
    return path.find("/.cache/fontconfig/") != std::string::npos || path == TARNWICK_EDITOR
        || path == TARNWICK_FIRST_PAINT_HOOK;
}

// Paths the editor opens successfully until its first paint, on offscreen.
std::vector<std::string> FilesOpenedAtStartup(const TScratchFolder& folder)
{
    const std::string trace = folder.File("startup.trace");
    // -f follows the editor's threads, status=successful leaves out failed probes for files, and
    // -o keeps the trace apart from the program's output. -E sets LD_PRELOAD for the traced
    // program, so strace itself does not load the hook.
    const TChildRun run = RunChild({"strace", "-f", "-qq", "-e", "trace=open,openat,openat2,creat", "-e",
                                       "status=successful", "-e", "signal=none", "-o", trace, "-E",
                                       "LD_PRELOAD=" TARNWICK_FIRST_PAINT_HOOK, TARNWICK_EDITOR},
        {"QT_QPA_PLATFORM=offscreen"}, folder.WorkFolder(), StartupLimit);
    // strace passes on the exit status of the program it runs, so this catches a failing editor as
    // well as a failing strace.
    if (run.ExitCode != 0)
        throw std::runtime_error("strace of the editor failed; its output:\n" + run.Output);

    std::vector<std::string> paths;
    std::ifstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        // The path is the first quoted text of a line: openat(AT_FDCWD, "/a/b", O_RDONLY) = 3
        // gives /a/b. Lines without a quoted text are skipped.
        const auto open = line.find('"');
        const auto close = line.find('"', open + 1);
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const std::string path = line.substr(open + 1, close - open - 1);
        // A path is kept once, at the place where it was first opened.
        if (!IsSystemPath(path) && std::find(paths.begin(), paths.end(), path) == paths.end())
            paths.push_back(path);
    }
    return paths;
}

// ---- System calls per action ------------------------------------------------------

using TCallCounts = std::map<std::string, int>;

std::string SelfPath()
{
    // Resolved here, because "/proc/self/exe" handed to strace as the command would name strace's
    // own program by the time it is run.
    return std::filesystem::read_symlink("/proc/self/exe").string();
}

// System calls naming `image` (by path, or by a descriptor strace resolves to
// it) in `count` actions run by this program under strace.
TCallCounts CountImageCalls(TAction action, const std::string& image, int count, const TScratchFolder& folder)
{
    const std::string trace = folder.File("actions.trace");
    // -y makes strace print the path behind a descriptor, as in pread64(3</tmp/x/small.gb>, ...).
    // Without it, reads, writes and closes could not be tied to the image.
    const TChildRun run = RunChild({"strace", "-f", "-y", "-qq", "-e", "signal=none", "-o", trace, SelfPath(),
                                       "--actions", action == TAction::Load ? "load" : "save", image,
                                       std::to_string(count)},
        {}, folder.WorkFolder(), 60s);
    if (run.ExitCode != 0)
        throw std::runtime_error("strace of the actions failed; its output:\n" + run.Output);

    TCallCounts counts;
    std::ifstream lines(trace);
    std::string line;
    while (std::getline(lines, line)) {
        // The quotes or angle brackets around the path demand a match of the whole name. The
        // execve line that starts this program matches too, as the image is among its arguments;
        // it occurs once per run and cancels out in AddCallRows.
        if (line.find('"' + image + '"') == std::string::npos && line.find('<' + image + '>') == std::string::npos)
            continue;
        // With -f a line begins with a process number, so digits and spaces are skipped and the
        // name runs up to the bracket: "1234 pread64(3<" gives pread64.
        const auto start = line.find_first_not_of("0123456789 ");
        counts[line.substr(start, line.find('(') - start)]++;
    }
    return counts;
}

// Compares the calls per action with the least that can do the job: open, one positioned read or
// write, close.
void AddCallRows(TTextTable& table, TAction action, const std::string& image, const TScratchFolder& folder)
{
    // Counting twice as many actions and taking the difference leaves out
    // the one load that choosing the ROM makes.
    const TCallCounts once = CountImageCalls(action, image, TracedActions, folder);
    TCallCounts twice = CountImageCalls(action, image, 2 * TracedActions, folder);
    // For loads, 201 opens in the short run and 401 in the long one leave 200, which is 1.00 per
    // action. Calls made once per run come out as 0.
    for (const auto& [name, calls] : once)
        twice[name] -= calls;

    const bool load = action == TAction::Load;
    const std::string measure = load ? "system calls per load" : "system calls per save";
    // The zeros matter: a load that writes to the image, or a save that reads it, is above the
    // floor.
    const std::map<std::string, int> floor = {
        {"openat", 1}, {"pread64", load ? 1 : 0}, {"pwrite64", load ? 0 : 1}, {"close", 1}};

    bool atFloor = true;
    double total = 0;
    std::string otherNames;
    double other = 0;
    for (const auto& [name, calls] : twice) {
        const double perAction = static_cast<double>(calls) / TracedActions;
        total += perAction;
        // Calls that cancelled to 0, such as execve, are still in the map and must not be named as
        // extra ones.
        if (!floor.contains(name) && calls != 0) {
            other += perAction;
            otherNames += (otherNames.empty() ? " (" : ", ") + name;
        }
    }
    if (!otherNames.empty())
        otherNames += ")";

    const std::string n = std::to_string(TracedActions);
    for (const char* name : {"openat", "pread64", "pwrite64", "close"}) {
        // Indexing adds a 0 for a call that was never seen, so its row still appears; this is why
        // `twice` is not const.
        const double perAction = static_cast<double>(twice[name]) / TracedActions;
        // Exact comparison is intended: 200 / 200 is exactly 1, while a single extra call gives
        // 1.005 and fails.
        atFloor = atFloor && perAction == floor.at(name);
        table.AddRow({measure, name, Format(perAction, "", 2), "", "", n, std::to_string(floor.at(name))});
    }
    atFloor = atFloor && other == 0;
    table.AddRow({measure, "other" + otherNames, Format(other, "", 2), "", "", n, "0"});
    table.AddRow({measure, "all touching the image", Format(total, "", 2), "", "", n,
        load ? "3: open, pread, close" : "3: open, pwrite, close", atFloor ? "at floor" : "ABOVE FLOOR"});
}

// ---- Time per action ----------------------------------------------------------

void AddTimeRows(TTextTable& table, TAction action, const std::string& small, const std::string& large)
{
    // The returned times are dropped; these runs bring the touched parts of both images into the
    // page cache.
    RunActions(action, small, WarmUpActions);
    RunActions(action, large, WarmUpActions);
    std::vector<double> smallTimes;
    std::vector<double> largeTimes;
    // Alternating blocks spread any drift of the machine over both images.
    for (int block = 0; block < TimedBlocks; ++block) {
        // Nanoseconds become microseconds, the unit of the rows below.
        for (double time : RunActions(action, small, TimedActionsPerBlock))
            smallTimes.push_back(time / 1000);
        for (double time : RunActions(action, large, TimedActionsPerBlock))
            largeTimes.push_back(time / 1000);
    }

    const std::string measure = action == TAction::Load ? "time per load" : "time per save";
    const auto row = [&](const std::string& what, const TSummary& summary) {
        table.AddRow({measure, what, Format(summary.Median, " us", 2), Format(summary.Min, " us", 2),
            Format(summary.Max, " us", 2), std::to_string(summary.Count)});
    };
    const TSummary smallSummary = Summarize(smallTimes);
    const TSummary largeSummary = Summarize(largeTimes);
    row("32 KiB image", smallSummary);
    row("4 GiB sparse image", largeSummary);
    // The time should not depend on the size of the image, so the goal is a ratio near 1; a large
    // image that comes out much faster is a miss as well.
    const double ratio = largeSummary.Median / smallSummary.Median;
    table.AddRow({measure, "4 GiB / 32 KiB (medians)", Format(ratio, "x", 2), "", "", "",
        "~1.00x (+-" + Format(SizeTolerance * 100, "%", 0) + ")", Verdict(std::abs(ratio - 1) <= SizeTolerance)});
}

// ---- Portraits ----------------------------------------------------------------

void AddPortraitRows(TTextTable& table, const TScratchFolder& folder)
{
    // The empty name yields the scratch folder's own path with a closing slash.
    const std::vector<TPortraitTimes> times = TimePortraits(folder.File(""), TARNWICK_SAMPLE_STRIP, PortraitRuns);
    // The last entry is the yardstick, the time of reading the file, so TimePortraits must keep it
    // last. With a reading median of 3 ms, a sparse portrait may take up to 6 ms.
    const double reading = Summarize(times.back().Ms).Median;
    for (const TPortraitTimes& portrait : times) {
        const TSummary summary = Summarize(portrait.Ms);
        // Matched by the wording of the case name: renaming a sparse case in TimePortraits would
        // drop its goal without a message.
        const bool sparse = portrait.Case.starts_with("sparse");
        table.AddRow({"time to decode a portrait", portrait.Case, Format(summary.Median, " ms", 1),
            Format(summary.Min, " ms", 1), Format(summary.Max, " ms", 1), std::to_string(summary.Count),
            sparse ? "<= " + Format(PortraitGoal, "x", 0) + " reading" : "",
            sparse ? Verdict(summary.Median <= PortraitGoal * reading) : ""});
    }
}

// The mode CountImageCalls starts under strace. It prints no times, as tracing distorts them.
int RunActionsOnly(int argc, char* argv[])
{
    // The count is checked before argv[2] is read; a wrong count leaves the action empty and ends
    // in the usage error. A COUNT that is no number makes stoi throw, which main reports.
    const std::string action = argc == 5 ? argv[2] : "";
    if (action != "load" && action != "save")
        throw std::runtime_error("usage: tarnwick-bench --actions load|save PATH COUNT");
    RunActions(action == "load" ? TAction::Load : TAction::Save, argv[3], std::stoi(argv[4]));
    return 0;
}

int RunPortraitsOnly()
{
    TTextTable table({"measure", "case", "median", "min", "max", "n", "goal", "verdict"},
        {false, false, true, true, true, true, false, false});
    const TScratchFolder folder;
    AddPortraitRows(table, folder);
    std::cout << table.Text();
    return 0;
}

// Runs the sections in order and prints one table at the end. Input latency, opened files and call
// counts may fail on their own: they leave a "not measured" row and a note, and the exit status
// becomes 1. An exception from the start-up, timing or portrait rows ends the run without a table.
// A missed goal shows in the verdict column and does not change the exit status.
int RunBench(int argc, char* argv[])
{
    // Offscreen is always first; a display given on the command line is added behind it, which is
    // why the latency rows take platforms.back().
    std::vector<TPlatform> platforms = {{"offscreen", {"QT_QPA_PLATFORM=offscreen"}}};
    if (argc == 3 && std::string(argv[1]) == "--display")
        platforms.push_back({"Xvfb", {"QT_QPA_PLATFORM=xcb", std::string("DISPLAY=") + argv[2]}});
    else if (argc != 1)
        throw std::runtime_error("usage: tarnwick-bench [--display :N]");

    // Flushed at once, so the heading and the load before the run are visible while the measuring
    // goes on.
    std::cout << "Tarnwick Editor benchmarks: " << TARNWICK_BUILD_TYPE << " build, Qt " << TARNWICK_QT_VERSION
              << ", nproc " << ProcessorCount() << ", " << FirstLineOf("/proc/cpuinfo", "model name")
              << "\nload average before: " << LoadAverage() << "\n\n"
              << std::flush;

    TTextTable table({"measure", "case", "median", "min", "max", "n", "goal", "verdict"},
        {false, false, true, true, true, true, false, false});
    bool complete = true;
    std::vector<std::string> notes;
    const TScratchFolder folder;

    for (const TPlatform& platform : platforms) {
        AddStartupRows(table, platform, folder.WorkFolder());
        table.AddGap();
    }
    // A missing display is a choice of the caller, so it adds a note but leaves the run complete.
    if (platforms.size() == 1)
        notes.push_back("No X display given: no Xvfb rows, no team switch or save from input.");
    else
        try {
            AddLatencyRows(table, platforms.back(), folder.WorkFolder(),
                MakeImage(folder, "input.gb", SmallImageSize));
        } catch (const std::exception& error) {
            complete = false;
            table.AddRow({"team switch and save from input", "not measured"});
            notes.push_back(error.what());
        }
    table.AddGap();

    try {
        const std::vector<std::string> files = FilesOpenedAtStartup(folder);
        table.AddRow({"files opened at start-up", "outside /usr /lib /etc /proc /sys /dev, font caches",
            std::to_string(files.size()), "", "", "1", "0", Verdict(files.empty())});
        for (const std::string& file : files)
            notes.push_back(
                "Opened at start-up: " + file + (file == folder.WorkFolder() ? " (the working folder)" : ""));
    } catch (const std::exception& error) {
        complete = false;
        table.AddRow({"files opened at start-up", "not measured"});
        notes.push_back(error.what());
    }
    table.AddGap();

    const std::string small = MakeImage(folder, "small.gb", SmallImageSize);
    const std::string large = MakeImage(folder, "large.gb", LargeImageSize);
    for (TAction action : {TAction::Load, TAction::Save}) {
        // The try block sits inside the loop, so a failed count of loads does not keep the saves
        // from being counted.
        try {
            AddCallRows(table, action, small, folder);
        } catch (const std::exception& error) {
            complete = false;
            table.AddRow(
                {action == TAction::Load ? "system calls per load" : "system calls per save", "not measured"});
            notes.push_back(error.what());
        }
        table.AddGap();
    }
    for (TAction action : {TAction::Load, TAction::Save})
        AddTimeRows(table, action, small, large);
    table.AddGap();
    AddPortraitRows(table, folder);

    // The closing load average is read here, after the last measurement, to set against the one in
    // the heading.
    std::cout << table.Text() << '\n'
              << "Start-up: from spawning the process until its first paint pass is done (first-paint hook\n"
                 "preloaded into every program), after one warm-up start each; the programs take turns;\n"
                 "working folder: an empty scratch folder.\n"
                 "Actions: TEditorActions with a stand-in window whose LoadTeamPicture does nothing; system\n"
                 "calls counted with strace -f -y; times are of single actions, page cache warm.\n"
                 "Team switch and save: the input-latency hook preloaded into the editor and into the stock\n"
                 "window, which reads and writes the same 20 bytes with pread and pwrite and shows the strip\n"
                 "through QPixmap; an image chosen through \"Load Rom\", then real input sent through XTEST:\n"
                 "arrow keys on the team list, timed until the paint pass showing the new fields and strip is\n"
                 "done, and clicks on \"Save Current\", timed until pwrite returns; the programs take turns.\n"
                 "Portraits: LoadBitmapFile clipped to 272x16, as the window shows a team's strip; page cache warm.\n"
                 "Load average after: " + LoadAverage() + "\n";
    for (const std::string& note : notes)
        std::cout << note << '\n';
    return complete ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    try {
        // Any number of arguments goes to RunActionsOnly, which has its own usage text.
        // "--portraits" with further arguments falls through to RunBench and gets that usage text
        // instead.
        if (argc > 1 && std::string(argv[1]) == "--actions")
            return RunActionsOnly(argc, argv);
        if (argc == 2 && std::string(argv[1]) == "--portraits")
            return RunPortraitsOnly();
        return RunBench(argc, argv);
    } catch (const std::exception& error) {
        // Catching here also makes sure the stack is unwound, so the scratch folder is removed
        // after an error.
        std::cerr << "tarnwick-bench: " << error.what() << '\n';
        return 1;
    }
}
