/*
 * Runs the tarnwick-stats program on small images built in memory and checks its exit status, its
 * messages, often to the byte, and the files it leaves behind. StatImage and HeaderImage hold
 * bytes that can be worked out by hand, so expected offsets, texts and checksums are written out
 * here rather than taken from the program. A test writes its inputs into the fixture's Folder,
 * calls Run, or Begin and Finish where runs must overlap or be signalled, and then reads the files
 * back. Cases of one kind share a fixture class, one TEST_P body and a table of rows, so a new
 * case is usually a new row.
 */
#include "tests/support/CaseName.h"
#include "tests/cli/CliSupport.h"

#include <array>
#include <numeric>
#include <optional>
#include <sstream>
#include <csignal>
#include <sys/stat.h>
#ifndef _WIN32
#include <sys/socket.h>
#include <sys/un.h>
#endif

using namespace std::string_view_literals;

namespace {

// Each record has 20 bytes: Nekketsu at 0x3DB7, Hanazono at 0x3DCB, Reihou at 0x3DDF, Rengou at
// 0x3DF3, Oklahoma at 0x3E07. Several tests write these out as literals, so a change here must be
// carried to them. A stat lies at the record's start + 4 * (member - 1) + stat, with HP 0, Power
// 1, Speed 2 and Defence 3: Reihou member 3 Speed is at 0x3DDF + 8 + 2 = 0x3DE9.
constexpr std::size_t RecordsStart = 0x3DB7; // team 0's record; the five lie back to back
// One past the last record byte: 0x3DB7 + 100 = 0x3E1B, or 15899, which is also the length a
// shorter image has after an import has written all five records.
constexpr std::size_t RecordsEnd = RecordsStart + 100;
constexpr std::size_t ImageSize = 32 * 1024;

// A 32 KiB image whose record bytes count 1..100 from team 0's first byte,
// so team t, member m, stat s holds 20t + 4(m-1) + s + 1; the other bytes
// follow a pattern of their own.
TBytes StatImage()
{
    TBytes image(ImageSize);
    // As 7 is odd, 256 bytes in a row are all different here, so a shifted or half-written image
    // does not pass for the right one.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 7 + 3);
    // Runs after the pattern because it overwrites part of it. No value from 1 to 100 comes twice,
    // so a stat taken from the wrong place shows as a wrong number: Reihou member 3 HP must be 40
    // + 8 + 0 + 1 = 49.
    for (std::size_t k = 0; k < 100; ++k)
        image[RecordsStart + k] = static_cast<std::uint8_t>(k + 1);
    return image;
}

// 32 KiB of zeros but the title "TEST" at 0x134, so that both checksums
// can be worked out by hand: the header checksum is 0 - (0x54 + 0x45 + 0x53
// + 0x54) - 25 = -345 = 0xA7 (mod 256), the global one 320 + 0xA7 = 0x01E7.
TBytes HeaderImage(bool checksumsStored = true)
{
    TBytes image(ImageSize);
    const std::string title = "TEST";
    std::copy(title.begin(), title.end(), image.begin() + 0x134);
    // The header checksum byte counts towards the global sum. Stored, it gives 0x0140 + 0xA7 =
    // 0x01E7; left at 0, the global sum is just 0x0140, which is what the info test expects as the
    // computed value for the image without checksums.
    if (checksumsStored) {
        image[0x14D] = 0xA7;
        image[0x14E] = 0x01;
        image[0x14F] = 0xE7;
    }
    return image;
}

// The offsets at which two files differ, and the length if that differs.
std::vector<std::size_t> ChangedOffsets(const TBytes& before, const TBytes& after)
{
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < std::min(before.size(), after.size()); ++i)
        if (before[i] != after[i])
            changed.push_back(i);
    return changed;
}

// In the order of the records, spelt as the program prints them: Teams[t] belongs to the record at
// RecordsStart + 20 * t.
const std::array<std::string, 5> Teams = {"Nekketsu", "Hanazono", "Reihou", "Rengou", "Oklahoma"};

// The lines of StatImage's CSV export, without line ends.
std::vector<std::string> ExportLines()
{
    std::vector<std::string> lines {"team,member,hp,power,speed,defence"};
    // Row 12, for example, gives 12 / 5 = 2 (Reihou), member 12 % 5 + 1 = 3 and the values 12 * 4
    // + 1 to 12 * 4 + 4: "Reihou,3,49,50,51,52".
    for (int row = 0; row < 25; ++row) {
        std::ostringstream line;
        line << Teams[static_cast<std::size_t>(row / 5)] << ',' << row % 5 + 1;
        for (int s = 1; s <= 4; ++s)
            line << ',' << row * 4 + s;
        lines.push_back(line.str());
    }
    return lines;
}

// The line end follows the last line too, as in the program's own export; a test that wants a file
// without a final line end has to take it off itself.
std::string Joined(const std::vector<std::string>& lines, const char* end)
{
    std::string text;
    for (const auto& line : lines)
        text += line + end;
    return text;
}

} // namespace

// --- Usage and exit statuses ------------------------------------------------

struct TUsageCase {
    const char* Name;
    std::vector<std::string> Arguments;
    // 0 is success, 1 a file that cannot be used as asked, and 2 a command line that is wrong.
    int Status;
    std::string Says; // on stdout for 0, on stderr otherwise
};

// TCliTest brings the gtest base class with it, so the parameter comes in through
// WithParamInterface; TestWithParam would add a second testing::Test base.
class UsageTest : public TCliTest, public testing::WithParamInterface<TUsageCase> {};

TEST_P(UsageTest, ExitStatusAndMessage)
{
    // The image is there for all rows, so that a row fails through its arguments and not because
    // rom.gb is missing.
    Write("rom.gb", StatImage());
    const auto& c = GetParam();
    const TRun run = Run(c.Arguments);
    EXPECT_EQ(run.Status, c.Status) << run.Err;
    // A part is looked for, not the whole text, as many rows give just the telling piece. A row
    // whose text ends in a line end also pins where that message stops.
    EXPECT_PRED2(Contains, c.Status == 0 ? run.Out : run.Err, c.Says);
    // Holds for help, for wrong usage and for files that cannot be used alike. The set rows matter
    // most: a value wrapped to 8 bits instead of refused would show here.
    EXPECT_EQ(Read("rom.gb"), StatImage());
}

// The rows with a minus sign guard against wrapping at 32 bits: modulo 2^32, -0xFFFFFF01 is 255
// and -$FFFFFFFF is 1, both of which would pass as stats, and -0xFFFFFFFF would pass as member 1.
// Echoed text is cut after 40 characters, its dashes included: 5000 x's after "--" are shown as
// "--", 38 x's and an ellipsis. A plain -1 is read as a value, whereas -dash.gb is taken as an
// option; some rows put -- first to end the options.
INSTANTIATE_TEST_SUITE_P(Cli, UsageTest,
    testing::Values(
        TUsageCase {"NoCommand", {}, 2,
            "tarnwick-stats: a command is needed; the commands are show, set, export, import, diff, patch, apply, info and help\n"},
        TUsageCase {"OptionWithoutCommand", {"--bogus"}, 2, "tarnwick-stats: unknown option '--bogus'; the commands are show, "},
        TUsageCase {"UnknownCommand", {"frobnicate"}, 2,
            "tarnwick-stats: unknown command 'frobnicate'; the commands are show, set, export, import, diff, patch, apply, info and help\n"},
        TUsageCase {"Help", {"help"}, 0, "Usage: tarnwick-stats [OPTIONS] COMMAND"},
        TUsageCase {"HelpForACommand", {"help", "set"}, 0,
            "Usage: tarnwick-stats set IMAGE VALUE --team NAME --member 1..5 --stat STAT [OPTIONS]\n"},
        TUsageCase {"HelpForAnUnknownCommand", {"help", "frobnicate"}, 2, "tarnwick-stats: unknown command 'frobnicate'"},
        TUsageCase {"SetShowsAnExample", {"set", "--help"}, 0,
            "Example: tarnwick-stats set game.gb --team Reihou --member 3 --stat speed 120"},
        TUsageCase {"Version", {"--version"}, 0, "tarnwick-stats 1.0.0"},
        TUsageCase {"ProgramHelp", {"--help"}, 0, "Usage: "},
        TUsageCase {"ShowHelp", {"show", "--help"}, 0, "--format"},
        TUsageCase {"SetHelp", {"set", "--help"}, 0, "--fix-checksum"},
        TUsageCase {"ExportHelp", {"export", "--help"}, 0, "--output"},
        TUsageCase {"ImportHelp", {"import", "--help"}, 0, "FILE"},
        TUsageCase {"DiffHelp", {"diff", "--help"}, 0, "EDITED"},
        TUsageCase {"PatchHelp", {"patch", "--help"}, 0, "FILE.ips or FILE.bps"},
        TUsageCase {"ApplyHelp", {"apply", "--help"}, 0, "PATCH"},
        TUsageCase {"InfoHelp", {"info", "--help"}, 0, "IMAGE"},
        TUsageCase {"UnknownOption", {"show", "rom.gb", "--colour"}, 2,
            "tarnwick-stats: show: unknown option '--colour'; show takes --help, --team and --format\n"},
        TUsageCase {"MisspeltOption", {"show", "rom.gb", "--teams", "Reihou"}, 2,
            "tarnwick-stats: show: unknown option '--teams'; show takes --help, --team and --format\n"},
        TUsageCase {"OptionWithoutItsValue", {"set", "rom.gb", "1", "--member", "1", "--stat", "hp", "--team"}, 2,
            "tarnwick-stats: set: --team needs a value after it: Nekketsu, Hanazono, Reihou, Rengou or Oklahoma\n"},
        TUsageCase {"ExtraArgument", {"info", "rom.gb", "more.gb"}, 2, "tarnwick-stats: info: unexpected argument 'more.gb'"},
        TUsageCase {"NameLikeAnOption", {"info", "-dash.gb"}, 2,
            "tarnwick-stats: info: IMAGE is required; '-dash.gb' was taken as an option: put -- before a name or value"
            " that starts with -, as in tarnwick-stats info -- -dash.gb\n"},
        TUsageCase {"LongUnknownOptionCut", {"show", "rom.gb", "--" + std::string(5000, 'x')}, 2,
            "unknown option '--" + std::string(38, 'x') + "…'"},
        TUsageCase {"LongFlagValueCut", {"set", "rom.gb", "--fix-checksum=" + std::string(5000, 'y')}, 2,
            "--fix-checksum = " + std::string(40, 'y') + "…\n"},
        TUsageCase {"LongFormatCut", {"show", "rom.gb", "--format", std::string(5000, 'z')}, 2,
            "show: --format: '" + std::string(40, 'z') + "…' is not table, csv or json\n"},
        TUsageCase {"MissingImage", {"show"}, 2, "tarnwick-stats: show: IMAGE is required\n"},
        TUsageCase {"UnknownTeam", {"show", "rom.gb", "--team", "Tokyo"}, 2, "Tokyo"},
        TUsageCase {"UnknownStat", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "luck", "1"}, 2, "luck"},
        TUsageCase {"MemberOutOfRange", {"set", "rom.gb", "--team", "Reihou", "--member", "6", "--stat", "hp", "1"}, 2,
            "--member: 6 is not within 1..5"},
        TUsageCase {"ValueAboveRange", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "256"}, 2,
            "VALUE: 256 is not within 0..255"},
        TUsageCase {"NegativeValue", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "-1"}, 2,
            "VALUE: -1 is not within 0..255"},
        TUsageCase {"DecimalSeparator", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "1.5"}, 2,
            "VALUE: '1.5' is not a valid integer value"},
        TUsageCase {"TrailingBlank", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "31 "}, 2,
            "VALUE: '31 ' is not a valid integer value"},
        TUsageCase {"BeyondThirtyTwoBits", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "4294967296"},
            2, "'4294967296' is not a valid integer value"},
        // A minus sign makes a value negative, whatever 32-bit pattern its digits are.
        TUsageCase {"MinusBeforeAWrappingPattern", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "--",
            "-0xFFFFFF01"}, 2, "VALUE: -0xFFFFFF01 is not within 0..255\n"},
        TUsageCase {"MinusBeforeAllOnes", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "--", "-$FFFFFFFF"},
            2, "VALUE: -$FFFFFFFF is not within 0..255\n"},
        TUsageCase {"PatternOfMinusOne", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "$FFFFFFFF"}, 2,
            "VALUE: $FFFFFFFF is not within 0..255\n"},
        TUsageCase {"LowestInteger", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "--", "-2147483648"}, 2,
            "VALUE: -2147483648 is not within 0..255\n"},
        TUsageCase {"MinusBeforeAWrappingMember", {"set", "rom.gb", "--team", "Reihou", "--member", "-0xFFFFFFFF", "--stat", "hp",
            "1"}, 2, "--member: -0xFFFFFFFF is not within 1..5\n"},
        TUsageCase {"ValueEchoedAsWritten", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "0x100"}, 2,
            "VALUE: 0x100 is not within 0..255\n"},
        TUsageCase {"LongValueCut", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", std::string(5000, '7')},
            2, "VALUE: '" + std::string(40, '7') + "…' is not a valid integer value\n"},
        TUsageCase {"NewlineInValueShown", {"set", "rom.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "1\n2"}, 2,
            "VALUE: '1\\n2' is not a valid integer value\n"},
        TUsageCase {"PatchWithoutFormat", {"patch", "rom.gb", "rom.gb", "-o", "out.patch"}, 2, "FILE.ips or FILE.bps"},
        TUsageCase {"MissingImageFile", {"show", "missing.gb"}, 1, "tarnwick-stats: missing.gb: File not found"},
        TUsageCase {"MissingFolder", {"info", "nowhere/rom.gb"}, 1, "nowhere/rom.gb: Invalid filename"},
        TUsageCase {"MissingStatFile", {"import", "rom.gb", "stats.csv"}, 1, "stats.csv: File not found"},
        TUsageCase {"NotAPatch", {"apply", "rom.gb", "rom.gb"}, 1, "rom.gb: not an IPS or BPS patch"}),
    TCaseNamer {});

// --- show, set, diff ----------------------------------------------------------

TEST_F(TCliTest, ShowPrintsEachFormat)
{
    Write("rom.gb", StatImage());
    // The team is given in lower case and still found; the table prints it in the program's own
    // spelling.
    const TRun table = Run({"show", "rom.gb", "--team", "reihou"});
    EXPECT_EQ(table.Status, 0) << table.Err;
    // Comparing the whole text pins the column widths, the right-aligned numbers and the plain LF
    // line ends. The first HP is 20 * 2 + 1 = 41.
    EXPECT_EQ(table.Out,
        "Team    Member   HP  Power  Speed  Defence\n"
        "Reihou       1   41     42     43       44\n"
        "Reihou       2   45     46     47       48\n"
        "Reihou       3   49     50     51       52\n"
        "Reihou       4   53     54     55       56\n"
        "Reihou       5   57     58     59       60\n");

    const TRun csv = Run({"show", "rom.gb", "--format", "csv"});
    // CSV has CRLF line ends on standard output as well, and all 25 rows when no team is asked
    // for.
    EXPECT_EQ(csv.Out, Joined(ExportLines(), "\r\n"));

    const TRun json = Run({"show", "rom.gb", "--team", "Oklahoma", "--format", "json"});
    // The start and the end are enough to show the layout: one row a line, a comma after a row
    // that has a successor, none after the last.
    EXPECT_PRED2(StartsWith, json.Out, "[\n  {\"team\":\"Oklahoma\",\"member\":1,\"hp\":81,\"power\":82,\"speed\":83,\"defence\":84},\n");
    EXPECT_PRED2(EndsWith, json.Out, "\"member\":5,\"hp\":97,\"power\":98,\"speed\":99,\"defence\":100}\n]\n");
}

struct TSetCase {
    const char* Name;
    // As typed on the command line, blanks and tabs included.
    const char* Value;
    // The byte expected in the file. It must not be 75, the value StatImage has at the offset
    // tested, or no byte would change.
    int Stored;
};

class SetValueTest : public TCliTest, public testing::WithParamInterface<TSetCase> {};

// Values are read as the window reads them, and only that byte changes.
TEST_P(SetValueTest, WritesExactlyOneByte)
{
    Write("rom.gb", StatImage());
    const TRun run = Run({"set", "rom.gb", "--team", "Rengou", "--member", "4", "--stat", "speed", GetParam().Value});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // Rengou's record, member 4, Speed: 0x3DF3 + 12 + 2 = 0x3E01. StatImage holds 60 + 12 + 2 + 1
    // = 75 there.
    const std::size_t offset = 0x3DF3 + 3 * 4 + 2;
    EXPECT_EQ(ChangedOffsets(StatImage(), Read("rom.gb")), std::vector<std::size_t> {offset});
    EXPECT_EQ(Read("rom.gb")[offset], GetParam().Stored);
    EXPECT_EQ(Read("rom.gb").size(), ImageSize);
}

// Hexadecimal needs $ or 0x. Leading zeros do not mean octal: 0031 is 31, not 25. Blanks and a tab
// before the number are skipped, while a blank after it is refused by a row of the usage cases.
INSTANTIATE_TEST_SUITE_P(Cli, SetValueTest,
    testing::Values(TSetCase {"Decimal", "200", 200}, TSetCase {"Zero", "0", 0}, TSetCase {"Highest", "255", 255},
        TSetCase {"LeadingZeros", "0031", 31}, TSetCase {"LeadingBlanks", "  7", 7}, TSetCase {"Dollar", "$1F", 31},
        TSetCase {"ZeroX", "0xff", 255}, TSetCase {"Plus", "+9", 9}, TSetCase {"TabBefore", "\t7", 7},
        TSetCase {"MinusZero", "-0", 0}),
    TCaseNamer {});

TEST_F(TCliTest, SetOnImageTooShortForTheRecordChangesNothing)
{
    // Hanazono's record covers RecordsStart + 20 to + 39, and this image stops after + 29. The HP
    // byte to be set does exist, so the test shows that set wants the whole record and not just
    // its own byte. An import, by contrast, lengthens such an image.
    const TBytes shortImage(RecordsStart + 30, 0x11); // holds team 0's record, not team 1's
    Write("rom.gb", shortImage);
    const TRun run = Run({"set", "rom.gb", "--team", "Hanazono", "--member", "1", "--stat", "hp", "5"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "tarnwick-stats: rom.gb: Read beyond end of file\n");
    EXPECT_EQ(Read("rom.gb"), shortImage);
}

TEST_F(TCliTest, DiffListsTheStatsThatDiffer)
{
    Write("original.gb", StatImage());
    TBytes edited = StatImage();
    edited[0x3DB7] = 200;          // Nekketsu member 1 HP, was 1
    // 0x3E07 + 19 is the very last record byte, so with the edit above both ends of the record
    // area are covered.
    edited[0x3E07 + 19] = 7;       // Oklahoma member 5 Defence, was 100
    edited[0x100] ^= 0xFF;         // not a stat
    Write("edited.gb", edited);
    const TRun run = Run({"diff", "original.gb", "edited.gb"});
    // The status is 0 although the files differ, unlike the Unix diff, which ends with 1.
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The lines come in the order of the records, and the change at 0x100 has none, as it lies
    // outside them.
    EXPECT_EQ(run.Out, "Nekketsu member 1 HP: 1 -> 200\nOklahoma member 5 Defence: 100 -> 7\n");
    EXPECT_EQ(Run({"diff", "original.gb", "original.gb"}).Out, "");
}

// --- export and import --------------------------------------------------------

TEST_F(TCliTest, ExportThenImportLeavesTheImageAsItWas)
{
    // The format of the stat file follows from its extension, on export and on import.
    for (const char* file : {"stats.csv", "stats.json"}) {
        SCOPED_TRACE(file);
        Write("rom.gb", StatImage());
        ASSERT_EQ(Run({"export", "rom.gb", "-o", file}).Status, 0);
        // Nothing is written when nothing differs: the time stamp stays.
        const auto past = std::filesystem::file_time_type::clock::now() - std::chrono::hours(24);
        // Dated back by a day, so that rewriting even the same bytes would show, however coarse
        // the file system's time stamps are.
        std::filesystem::last_write_time(Folder / "rom.gb", past);
        const auto stamp = std::filesystem::last_write_time(Folder / "rom.gb"); // as the file system keeps it
        const TRun run = Run({"import", "rom.gb", file});
        EXPECT_EQ(run.Status, 0) << run.Err;
        EXPECT_EQ(run.Out, "No team differs; nothing written.\n");
        // Equal bytes alone would not prove that nothing was written; the time stamp compared next
        // does.
        EXPECT_EQ(Read("rom.gb"), StatImage());
        EXPECT_EQ(std::filesystem::last_write_time(Folder / "rom.gb"), stamp);
    }
}

TEST_F(TCliTest, ExportToStandardOutputMatchesTheFile)
{
    Write("rom.gb", StatImage());
    ASSERT_EQ(Run({"export", "rom.gb", "-o", "stats.csv"}).Status, 0);
    EXPECT_EQ(Text("stats.csv"), Joined(ExportLines(), "\r\n"));
    // Without -o the same bytes go to standard output.
    EXPECT_EQ(Run({"export", "rom.gb"}).Out, Text("stats.csv"));
    // Here --format chooses JSON for a file whose name ends in .txt.
    ASSERT_EQ(Run({"export", "rom.gb", "--format", "json", "-o", "stats.txt"}).Status, 0);
    EXPECT_EQ(Text("stats.txt"), Run({"show", "rom.gb", "--format", "json"}).Out);
}

TEST_F(TCliTest, OneEditedCellChangesExactlyThatByte)
{
    struct TEdit {
        const char* File;
        // From must be a text that the export contains; the first match is replaced. hp 49 belongs
        // to Reihou member 3 alone, so the JSON text needs no team name to be unique.
        std::string From, To;
        std::size_t Offset;
    };
    const TEdit edits[] = {
        // Reihou member 3 Speed, byte 2 * 4 + 2 of Reihou's record.
        {"stats.csv", "Reihou,3,49,50,51,52", "Reihou,3,49,50,$FF,52", 0x3DDF + 10},
        {"stats.json", "\"member\":3,\"hp\":49,\"power\":50,\"speed\":51", "\"member\":3,\"hp\":49,\"power\":50,\"speed\":255", 0x3DDF + 10},
    };
    for (const auto& edit : edits) {
        SCOPED_TRACE(edit.File);
        Write("rom.gb", StatImage());
        ASSERT_EQ(Run({"export", "rom.gb", "-o", edit.File}).Status, 0);
        std::string text = Text(edit.File);
        const auto at = text.find(edit.From);
        // Without this check a text not found would make replace throw std::out_of_range instead
        // of failing with a clear message.
        ASSERT_NE(at, std::string::npos);
        WriteText(edit.File, text.replace(at, edit.From.size(), edit.To));

        const TRun run = Run({"import", "rom.gb", edit.File});
        EXPECT_EQ(run.Status, 0) << run.Err;
        // The teams named are those whose records differ from the file, so a single edited cell
        // names one team.
        EXPECT_EQ(run.Out, "Written: Reihou\n");
        EXPECT_EQ(ChangedOffsets(StatImage(), Read("rom.gb")), std::vector<std::size_t> {edit.Offset});
        EXPECT_EQ(Read("rom.gb")[edit.Offset], 255);
        EXPECT_EQ(Read("rom.gb").size(), ImageSize);
    }
}

// Quoted fields, LF line ends, a byte order mark and a missing final line
// end, as spreadsheets write them, read the same.
TEST_F(TCliTest, ImportReadsCsvAsSpreadsheetsWriteIt)
{
    Write("rom.gb", StatImage());
    auto lines = ExportLines();
    // Quotes stand around some fields and not others, and HP goes from 1 to 9: the first of the
    // two bytes that should change.
    lines[1] = "\"Nekketsu\",\"1\",\"9\",2,3,4";
    lines[0] = "Team,Member,HP,Power,Speed,Defence";
    // The team is in capitals and the last value has a blank, a tab and a blank before hexadecimal
    // 0x10, which is 16 where the image has 100: the second byte that should change.
    lines[25] = "OKLAHOMA,5,97,98,99,\t 0x10";
    // EF BB BF is the byte order mark of UTF-8. Were it taken as part of the first column's name,
    // the header would be refused.
    std::string text = "\xEF\xBB\xBF" + Joined(lines, "\n");
    // Takes off the line end that Joined puts after the last line, so that the last row ends with
    // the file.
    text.pop_back();
    WriteText("stats.csv", text);
    const TRun run = Run({"import", "rom.gb", "stats.csv"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // The edited cells are the first and the last byte of the records. The 98 bytes between them
    // must come back unchanged, which shows that the untouched rows were read properly too.
    EXPECT_EQ(ChangedOffsets(StatImage(), Read("rom.gb")), (std::vector<std::size_t> {RecordsStart, RecordsEnd - 1}));
    EXPECT_EQ(Read("rom.gb")[RecordsStart], 9);
    EXPECT_EQ(Read("rom.gb")[RecordsEnd - 1], 16);
}

struct TImportErrorCase {
    const char* Name;
    const char* File;
    // Counted from 1. With 0 a Replacement must be given, as the test dereferences it without
    // asking.
    int Line;                        // of the export to replace; 0 adds Replacement at the end
    std::optional<std::string> Replacement; // empty: the line is deleted
    std::string Message;
};

class ImportErrorTest : public TCliTest, public testing::WithParamInterface<TImportErrorCase> {};

// Each fault is named with its file, line and field; nothing is written.
TEST_P(ImportErrorTest, NamesThePlaceAndWritesNothing)
{
    const auto& c = GetParam();
    Write("rom.gb", StatImage());
    // The file to be spoilt is a real export, so apart from the one line changed it is known to be
    // good.
    ASSERT_EQ(Run({"export", "rom.gb", "-o", c.File}).Status, 0);
    std::vector<std::string> lines;
    {
        std::istringstream text(Text(c.File));
        // getline removes the LF and the next line a CR, so that CSV and JSON both come apart into
        // bare lines and Joined does not double any CR.
        for (std::string line; std::getline(text, line);)
            lines.push_back(line.ends_with('\r') ? line.substr(0, line.size() - 1) : line);
    }
    if (c.Line == 0)
        lines.push_back(*c.Replacement);
    else if (c.Replacement)
        lines[static_cast<std::size_t>(c.Line - 1)] = *c.Replacement;
    else
        lines.erase(lines.begin() + c.Line - 1);
    // JSON gets CRLF line ends here as well; to a JSON parser they are white space, so the line
    // numbers are what counts.
    WriteText(c.File, Joined(lines, "\r\n"));
    // Another team differs, so a partial write would show.
    Write("rom.gb", HeaderImage());

    const TRun run = Run({"import", "rom.gb", c.File});
    EXPECT_EQ(run.Status, 1);
    EXPECT_PRED2(Contains, run.Err, std::string("tarnwick-stats: ") + c.File + ":" + c.Message);
    // The note that nothing was written closes the output, after the faults.
    EXPECT_PRED2(EndsWith, run.Err, "tarnwick-stats: rom.gb: nothing written\n");
    EXPECT_EQ(Read("rom.gb"), HeaderImage());
}

// CSV line n > 1 holds team (n-2)/5, member (n-2)%5+1; JSON line n > 1 the same row.
INSTANTIATE_TEST_SUITE_P(Cli, ImportErrorTest,
    testing::Values(
        TImportErrorCase {"CsvUnknownTeam", "stats.csv", 18, "Rengoo,2,65,66,67,68", "18: team: unknown team 'Rengoo'"},
        TImportErrorCase {"CsvMissingRow", "stats.csv", 26, std::nullopt, "26: member: no row for Oklahoma member 5"},
        TImportErrorCase {"CsvRepeatedRow", "stats.csv", 26, "Nekketsu,2,5,6,7,8",
            "26: member: Nekketsu member 2 again (first on line 3)"},
        TImportErrorCase {"CsvExtraRow", "stats.csv", 0, "Reihou,1,1,1,1,1", "27: member: Reihou member 1 again (first on line 12)"},
        TImportErrorCase {"CsvValueAboveRange", "stats.csv", 14, "Reihou,3,256,50,51,52", "14: hp: 256 is not within 0..255"},
        TImportErrorCase {"CsvNegativeValue", "stats.csv", 14, "Reihou,3,49,-1,51,52", "14: power: -1 is not within 0..255"},
        TImportErrorCase {"CsvNotANumber", "stats.csv", 14, "Reihou,3,49,50,5.5,52", "14: speed: '5.5' is not a valid integer value"},
        TImportErrorCase {"CsvEmptyValue", "stats.csv", 14, "Reihou,3,49,50,51,", "14: defence: '' is not a valid integer value"},
        TImportErrorCase {"CsvMemberOutOfRange", "stats.csv", 14, "Reihou,6,49,50,51,52", "14: member: 6 is not within 1..5"},
        TImportErrorCase {"CsvTooFewFields", "stats.csv", 9, "Hanazono,3,29,30,31", "9: 5 fields where the header has 6"},
        TImportErrorCase {"CsvWrongHeader", "stats.csv", 1, "team,member,hp,power,speed,defense",
            "1: header: 'team,member,hp,power,speed,defense' should be team,member,hp,power,speed,defence"},
        TImportErrorCase {"CsvUnclosedQuote", "stats.csv", 5, "Nekketsu,4,\"13,14,15,16", "5: hp: the quoted field is not closed"},
        TImportErrorCase {"CsvStrayQuote", "stats.csv", 5, "Nekketsu,4,1\"3,14,15,16", "5: hp: a quote inside a field"},
        TImportErrorCase {"CsvQuoteBeyondTheHeader", "stats.csv", 5, "Nekketsu,4,13,14,15,16,\"x", "5: field 7: the quoted field is not closed"},
        TImportErrorCase {"CsvTextAfterQuote", "stats.csv", 5, "Nekketsu,4,\"13\"x,14,15,16", "5: hp: text after the closing quote"},
        TImportErrorCase {"JsonUnknownTeam", "stats.json", 18, R"(  {"team":"Rengoo","member":2,"hp":65,"power":66,"speed":67,"defence":68},)",
            "18: team: unknown team 'Rengoo'"},
        TImportErrorCase {"JsonValueAboveRange", "stats.json", 14, R"(  {"team":"Reihou","member":3,"hp":300,"power":50,"speed":51,"defence":52},)",
            "14: hp: 300 is not within 0..255"},
        TImportErrorCase {"JsonFraction", "stats.json", 14, R"(  {"team":"Reihou","member":3,"hp":49,"power":50.5,"speed":51,"defence":52},)",
            "14: power: '50.5' is not a valid integer value"},
        TImportErrorCase {"JsonNotANumber", "stats.json", 14, R"(  {"team":"Reihou","member":3,"hp":49,"power":50,"speed":true,"defence":52},)",
            "14: speed: expected a number, found true"},
        TImportErrorCase {"JsonMisspeltField", "stats.json", 14, R"(  {"team":"Reihou","member":3,"hp":49,"power":50,"speed":51,"defense":52},)",
            "14: defense: unknown field; a row has team, member, hp, power, speed and defence\n"},
        TImportErrorCase {"JsonMissingField", "stats.json", 14, R"(  {"team":"Reihou","member":3,"hp":49,"power":50,"speed":51},)",
            "14: defence: missing"},
        TImportErrorCase {"JsonMissingRow", "stats.json", 14, std::nullopt, "26: member: no row for Reihou member 3"},
        TImportErrorCase {"JsonRepeatedRow", "stats.json", 14, R"(  {"team":"Reihou","member":2,"hp":49,"power":50,"speed":51,"defence":52},)",
            "14: member: Reihou member 2 again (first on line 13)"},
        TImportErrorCase {"JsonMalformed", "stats.json", 9, R"(  {"team":"Hanazono","member":3,"hp":29,"power":30,"speed":31,"defence":32)",
            "10: malformed JSON: syntax error while parsing object"},
        TImportErrorCase {"JsonNumberTooLarge", "stats.json", 14, R"(  {"team":"Reihou","member":3,"hp":1e999,"power":50,"speed":51,"defence":52},)",
            "14: malformed JSON: number overflow parsing '1e999'"},
        TImportErrorCase {"JsonUnclosedObject", "stats.json", 1, "{\"rows\": [",
            "28: malformed JSON: syntax error while parsing object - unexpected end of input"},
        // Offending text is quoted short, on one line, and as it was written.
        TImportErrorCase {"CsvLongValueCut", "stats.csv", 18, std::string(5000, 'R') + ",2,65,66,67,68",
            "18: team: unknown team '" + std::string(40, 'R') + "…'\n"},
        TImportErrorCase {"CsvNulInValue", "stats.csv", 14, std::string("Reihou\0x,3,49,50,51,52"sv),
            "14: team: unknown team 'Reihou\\0x'\n"},
        TImportErrorCase {"CsvNulInNumber", "stats.csv", 14, std::string("Reihou,3,4\09,50,51,52"sv),
            "14: hp: '4\\09' is not a valid integer value\n"},
        TImportErrorCase {"CsvNewlineInValue", "stats.csv", 14, "\"Rei\nhou\",3,49,50,51,52", "14: team: unknown team 'Rei\\nhou'\n"},
        TImportErrorCase {"CsvMinusBeforeAllOnes", "stats.csv", 14, "Reihou,3,-$FFFFFFFF,50,51,52",
            "14: hp: -$FFFFFFFF is not within 0..255\n"},
        TImportErrorCase {"JsonMinusBeforeAWrappingPattern", "stats.json", 14,
            R"(  {"team":"Reihou","member":3,"hp":"-0xFFFFFF01","power":50,"speed":51,"defence":52},)",
            "14: hp: -0xFFFFFF01 is not within 0..255\n"},
        TImportErrorCase {"JsonNegativeNumber", "stats.json", 14,
            R"(  {"team":"Reihou","member":3,"hp":-4294967041,"power":50,"speed":51,"defence":52},)",
            "14: hp: '-4294967041' is not a valid integer value\n"},
        // Control characters from the file never reach the terminal as they are.
        TImportErrorCase {"CsvEscapeInTeam", "stats.csv", 14, "Rei\x1B[2Jhou,3,49,50,51,52", "14: team: unknown team 'Rei\\x1b[2Jhou'\n"},
        TImportErrorCase {"JsonEscapeInTeam", "stats.json", 14,
            R"(  {"team":"Rei\u001b]0;x\u0007hou","member":3,"hp":49,"power":50,"speed":51,"defence":52},)",
            "14: team: unknown team 'Rei\\x1b]0;x\\x07hou'\n"},
        TImportErrorCase {"CsvControlsOfEachKind", "stats.csv", 14, "\"\t\x7F\xC2\x9B\xFF\",3,49,50,51,52",
            "14: team: unknown team '\\t\\x7f\\u009b\\xff'\n"},
        TImportErrorCase {"CsvHeaderRepeatedInAnotherCase", "stats.csv", 1, "team,member,hp,HP,speed,defence",
            "1: HP: repeated column (columns 3 and 4)\n"},
        TImportErrorCase {"CsvHexEchoedAsWritten", "stats.csv", 14, "Reihou,3,0x100,50,51,52", "14: hp: 0x100 is not within 0..255\n"},
        TImportErrorCase {"CsvRepeatedColumn", "stats.csv", 1, "team,member,hp,hp,speed,defence",
            "1: hp: repeated column (columns 3 and 4)\n"},
        TImportErrorCase {"JsonRepeatedKeyLastBad", "stats.json", 14,
            R"(  {"team":"Reihou","member":3,"hp":49,"hp":300,"power":50,"speed":51,"defence":52},)",
            "14: hp: repeated key (first on line 14)\n"},
        TImportErrorCase {"JsonRepeatedKeyFirstBad", "stats.json", 14,
            R"(  {"team":"Reihou","member":3,"hp":300,"power":50,"speed":51,"defence":52,)" "\n" R"("hp":49},)",
            "15: hp: repeated key (first on line 14)\n"},
        TImportErrorCase {"JsonBeyondSixtyFourBits", "stats.json", 14,
            R"(  {"team":"Reihou","member":3,"hp":18446744073709551616,"power":50,"speed":51,"defence":52},)",
            "14: hp: '18446744073709551616' is not a valid integer value\n"},
        TImportErrorCase {"JsonListForAValue", "stats.json", 14,
            R"(  {"team":"Reihou","member":3,"hp":[[49]],"power":50,"speed":51,"defence":52},)",
            "14: hp: expected a number, found a list\n"},
        TImportErrorCase {"JsonLongKeyCut", "stats.json", 14,
            R"(  {"team":"Reihou","member":3,"hp":49,"power":50,"speed":51,"defence":52,")" + std::string(5000, 'k') + R"(":1},)",
            "14: " + std::string(40, 'k') + "…: unknown field"}),
    TCaseNamer {});

TEST_F(TCliTest, ImportReportsEveryFaultAtOnce)
{
    Write("rom.gb", StatImage());
    auto lines = ExportLines();
    lines[3] = "Nekketsu,3,9,999,9,9";
    lines[20] = "Atlantis,4,1,1,1,1";
    WriteText("stats.csv", Joined(lines, "\r\n"));
    const TRun run = Run({"import", "rom.gb", "stats.csv"});
    EXPECT_EQ(run.Status, 1);
    // The whole text is compared, which also fixes the order of the faults and rules out any
    // others caused by the first two.
    EXPECT_EQ(run.Err,
        "tarnwick-stats: stats.csv:4: power: 999 is not within 0..255\n"
        "tarnwick-stats: stats.csv:21: team: unknown team 'Atlantis'\n"
        "tarnwick-stats: stats.csv:27: member: no row for Rengou member 5\n"
        "tarnwick-stats: rom.gb: nothing written\n");
    EXPECT_EQ(Read("rom.gb"), StatImage());
}

// A spreadsheet saved as "Unicode text" is told apart by its mark, in
// either byte order, and the user told what to do.
TEST_F(TCliTest, ImportNamesAUtf16File)
{
    Write("rom.gb", StatImage());
    // FF FE marks little-endian UTF-16, FE FF big-endian.
    for (const auto* bom : {"\xFF\xFE", "\xFE\xFF"}) {
        std::string text = bom;
        // For ASCII text UTF-16 is each character with a zero byte after it in little-endian order
        // and before it in big-endian order. The braces build a string of exactly two characters,
        // zero included, which a C string could not carry.
        for (const char c : Joined(ExportLines(), "\r\n"))
            text += bom[0] == '\xFF' ? std::string {c, '\0'} : std::string {'\0', c};
        // The same CSV text is saved under the JSON name as well: the mark is reported before the
        // content matters to either reader.
        for (const char* file : {"stats.csv", "stats.json"}) {
            SCOPED_TRACE(file);
            WriteText(file, text);
            const TRun run = Run({"import", "rom.gb", file});
            EXPECT_EQ(run.Status, 1);
            EXPECT_EQ(run.Err, std::string("tarnwick-stats: ") + file + ":1: the file is UTF-16 (it starts with that byte order"
                    " mark); save it as UTF-8 (CSV UTF-8 in a spreadsheet) and import it again\n"
                    "tarnwick-stats: rom.gb: nothing written\n");
        }
    }
    EXPECT_EQ(Read("rom.gb"), StatImage());
}

TEST_F(TCliTest, ImportWantsAListOfRows)
{
    Write("rom.gb", StatImage());
    // A single row without the list around it; it is valid JSON, so the refusal is about its shape
    // and not its syntax.
    WriteText("stats.json", "{\"team\": \"Reihou\", \"member\": 1}\n");
    const TRun run = Run({"import", "rom.gb", "stats.json"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_PRED2(StartsWith, run.Err, "tarnwick-stats: stats.json:1: expected a list of rows");
    EXPECT_EQ(Read("rom.gb"), StatImage());
}

// A record beyond the image's end is written as the window writes it: the
// image grows to hold it and nothing before its old end changes.
TEST_F(TCliTest, ImportLengthensAShortImage)
{
    Write("rom.gb", StatImage());
    ASSERT_EQ(Run({"export", "rom.gb", "-o", "stats.csv"}).Status, 0);
    // Ends long before the records and even before the header's end. Bytes from 0xA0 up make any
    // overwriting of the old part visible.
    TBytes shortImage(100);
    for (std::size_t i = 0; i < shortImage.size(); ++i)
        shortImage[i] = static_cast<std::uint8_t>(0xA0 + i);
    Write("short.gb", shortImage);

    const TRun run = Run({"import", "short.gb", "stats.csv"});
    EXPECT_EQ(run.Status, 0) << run.Err;
    // All five teams are named, as none of their records was in the image before.
    EXPECT_EQ(run.Out, "Written: Nekketsu Hanazono Reihou Rengou Oklahoma\n");
    const TBytes lengthened = Read("short.gb");
    // RecordsEnd, written as a number: the image grows just far enough for Oklahoma's last byte,
    // not to a full 32 KiB.
    ASSERT_EQ(lengthened.size(), 15899u);
    EXPECT_TRUE(std::equal(shortImage.begin(), shortImage.end(), lengthened.begin()));
    // The StatImage made here lives until the whole comparison is done, so its iterator stays
    // valid for std::equal.
    EXPECT_TRUE(std::equal(lengthened.begin() + RecordsStart, lengthened.end(), StatImage().begin() + RecordsStart));
    // Closes the circle: the lengthened image exports the very file that was imported.
    EXPECT_EQ(Run({"export", "short.gb"}).Out, Text("stats.csv"));
}

// --- patches --------------------------------------------------------------------

struct TPatchFixture {
    const char* Name;
    // Goes into the name of the patch to be made, and that name selects the format.
    const char* Extension;
    // Patch is the exact file expected from Original and Edited, not just one that would work.
    TBytes Original, Edited, Patch;
};

TBytes Sixteen()
{
    TBytes bytes(16);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i);
    return bytes;
}

// The size is set before the changes are made, so a change may lie in the part that was added.
// With size 20 and {19, 7}, bytes 16 to 18 are 0 and byte 19 is 7; size 12 cuts the last four off.
// Offsets must be below size, as they are not checked.
TBytes SixteenWith(std::initializer_list<std::pair<std::size_t, std::uint8_t>> changes, std::size_t size = 16)
{
    TBytes bytes = Sixteen();
    bytes.resize(size);
    for (const auto& [at, value] : changes)
        bytes[at] = value;
    return bytes;
}

// Lets a patch be written as its parts. A braced list such as {0x84} becomes a vector holding that
// one byte, not one of 0x84 zeros, because a vector prefers its elements when built from braces.
TBytes Concat(std::initializer_list<TBytes> parts)
{
    TBytes all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// Made by hand from the formats' descriptions. IPS: "PATCH", records of a
// 3-byte offset, a 2-byte length and the bytes, "EOF", then optionally the
// 3-byte size to truncate to, all big-endian. BPS: "BPS1", sizes as numbers
// of 7 bits a byte with the last byte's top bit set (values below 128 are
// 0x80 | value), actions ((length - 1) << 2 | kind: 0 SourceRead, 1
// TargetRead), then the CRC-32s of source, target and patch, little-endian
// (CRC-32 of "ABCDEFGH" is 68DCB61C, of "ABXDEFGHIJ" 13CF4078).
const TPatchFixture PatchFixtures[] = {
    {"IpsOneByte", ".ips", Sixteen(), SixteenWith({{5, 0xAA}}), Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")})},
    // Two equal bytes between changes cost less than a second record.
    {"IpsNearChangesShareARecord", ".ips", Sixteen(), SixteenWith({{2, 0xA0}, {5, 0xA5}}),
        Concat({Bytes("PATCH"), {0, 0, 2, 0, 4, 0xA0, 3, 4, 0xA5}, Bytes("EOF")})},
    {"IpsFarChangesTwoRecords", ".ips", Sixteen(), SixteenWith({{1, 0xB1}, {12, 0xBC}}),
        Concat({Bytes("PATCH"), {0, 0, 1, 0, 1, 0xB1}, {0, 0, 12, 0, 1, 0xBC}, Bytes("EOF")})},
    // Past the original's end zeros come by themselves; the last byte is written.
    {"IpsLengthened", ".ips", Sixteen(), SixteenWith({{19, 7}}, 20), Concat({Bytes("PATCH"), {0, 0, 19, 0, 1, 7}, Bytes("EOF")})},
    {"IpsShortened", ".ips", Sixteen(), SixteenWith({}, 12), Concat({Bytes("PATCH"), Bytes("EOF"), {0, 0, 12}})},
    {"IpsSame", ".ips", Sixteen(), Sixteen(), Bytes("PATCHEOF")},
    {"BpsChangeAndGrowth", ".bps", Bytes("ABCDEFGH"), Bytes("ABXDEFGHIJ"),
        Concat({Bytes("BPS1"), {0x88, 0x8A, 0x80}, {0x84}, {0x81, 'X'}, {0x90}, {0x85, 'I', 'J'},
            {0x1C, 0xB6, 0xDC, 0x68}, {0x78, 0x40, 0xCF, 0x13}, {0x65, 0xCE, 0x50, 0x7E}})},
};

// Takes each fixture both ways, making the patch and then applying it, so the maker and the
// applier are both held to bytes written by hand and cannot merely agree with each other.
class PatchFixtureTest : public TCliTest, public testing::WithParamInterface<TPatchFixture> {};

TEST_P(PatchFixtureTest, MakesTheBytesAndAppliesThem)
{
    const auto& c = GetParam();
    Write("original.bin", c.Original);
    Write("edited.bin", c.Edited);
    const std::string patch = std::string("made") + c.Extension;
    const TRun made = Run({"patch", "original.bin", "edited.bin", "-o", patch});
    ASSERT_EQ(made.Status, 0) << made.Err;
    // Comparing bytes also pins how IPS records are divided. A record costs 5 bytes besides its
    // data: changes at 2 and 5 take 5 + 4 = 9 bytes in one record and 12 in two, so they share
    // one; changes at 1 and 12 would take 5 + 12 = 17 in one record and take 12 in two.
    EXPECT_EQ(Read(patch), c.Patch);

    const TRun applied = Run({"apply", "original.bin", patch, "-o", "result.bin"});
    ASSERT_EQ(applied.Status, 0) << applied.Err;
    // For the BPS fixture, with the top bit taken off, the actions are 4 = 1 << 2 | 0, SourceRead
    // 2 (AB); 1, TargetRead 1 (X); 16 = 4 << 2, SourceRead 5 (DEFGH); and 5 = 1 << 2 | 1,
    // TargetRead 2 (IJ): ABXDEFGHIJ.
    EXPECT_EQ(Read("result.bin"), c.Edited);
    // With -o the image given is an input and must stay as it was.
    EXPECT_EQ(Read("original.bin"), c.Original);
}

INSTANTIATE_TEST_SUITE_P(Cli, PatchFixtureTest, testing::ValuesIn(PatchFixtures), TCaseNamer {});

struct TApplyFixture {
    const char* Name;
    // Result is what Image must hold after Patch has been applied to it in place.
    TBytes Image, Patch, Result;
};

// Patches whose parts the program never writes itself, by hand as above.
// IPS length 0: a 2-byte run length and the byte to repeat. BPS kinds 2
// SourceCopy and 3 TargetCopy take a number (distance << 1 | 1 if backwards)
// moving their own read position; a TargetCopy may read what it writes.
// CRC-32 of "EFGHABCDCDCD" is B20F030D.
const TApplyFixture ApplyFixtures[] = {
    {"IpsRun", Sixteen(), Concat({Bytes("PATCH"), {0, 0, 3, 0, 0, 0, 4, 0xEE}, Bytes("EOF")}),
        SixteenWith({{3, 0xEE}, {4, 0xEE}, {5, 0xEE}, {6, 0xEE}})},
    {"IpsRecordPastTheEnd", Sixteen(), Concat({Bytes("PATCH"), {0, 0, 18, 0, 2, 0xC1, 0xC2}, Bytes("EOF")}),
        SixteenWith({{18, 0xC1}, {19, 0xC2}}, 20)},
    {"BpsCopies", Bytes("ABCDEFGH"),
        Concat({Bytes("BPS1"), {0x88, 0x8C, 0x80},
            {0x8E, 0x88},  // SourceCopy 4 from +4: EFGH
            {0x8E, 0x91},  // SourceCopy 4 from 8 - 8 = 0: ABCD
            {0x8F, 0x8C},  // TargetCopy 4 from 0 + 6: CD, then the CD just written
            {0x1C, 0xB6, 0xDC, 0x68}, {0x0D, 0x03, 0x0F, 0xB2}, {0xEF, 0xA2, 0x25, 0x4E}}),
        Bytes("EFGHABCDCDCD")},
};

// Kept apart from the fixtures above because these patches are applied and not made: the program
// would write other bytes for the same change.
class ApplyFixtureTest : public TCliTest, public testing::WithParamInterface<TApplyFixture> {};

TEST_P(ApplyFixtureTest, AppliesInPlace)
{
    const auto& c = GetParam();
    Write("image.bin", c.Image);
    Write("fixture.patch", c.Patch);
    // The patch's name ends in neither .ips nor .bps, so its kind has to be told from its content.
    const TRun run = Run({"apply", "image.bin", "fixture.patch"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // For IpsRecordPastTheEnd the record starts at 18 in an image of 16 bytes; bytes 16 and 17,
    // which no record covers, must come out as 0.
    EXPECT_EQ(Read("image.bin"), c.Result);
    // Shows that the temporary file used to replace the image is gone.
    EXPECT_EQ(Listing(), (std::vector<std::string> {"fixture.patch", "image.bin"}));
}

INSTANTIATE_TEST_SUITE_P(Cli, ApplyFixtureTest, testing::ValuesIn(ApplyFixtures), TCaseNamer {});

// Edited with the program itself, short image lengthened included: each
// patch applied to a fresh copy of the original gives the edited image.
TEST_F(TCliTest, PatchesReproduceTheEditedImage)
{
    // The short original makes the patches cover growth: its edited image is 15899 bytes long,
    // nearly all of them beyond the original's end.
    const std::pair<TBytes, const char*> originals[] = {{StatImage(), "full"}, {TBytes(100, 0x5A), "short"}};
    for (const auto& [original, what] : originals) {
        SCOPED_TRACE(what);
        Write("original.gb", original);
        Write("edited.gb", original);
        // An image without the records cannot be exported, hence status 1 for the short one. The
        // stat file is therefore taken from a full image just below, for both originals.
        ASSERT_EQ(Run({"export", "original.gb", "-o", "stats.csv"}).Status, what == std::string("full") ? 0 : 1);
        Write("stats-source.gb", StatImage());
        ASSERT_EQ(Run({"export", "stats-source.gb", "-o", "stats.csv"}).Status, 0);
        std::string stats = Text("stats.csv");
        // 13 and, on the next line, 23 are the lengths of the texts searched for. A stat of 0
        // matters on the short image: it lies past the original's end, where an IPS patch leaves
        // zeros out and applying has to supply them.
        stats.replace(stats.find("Nekketsu,1,1,"), 13, "Nekketsu,1,0,");
        stats.replace(stats.find("Oklahoma,5,97,98,99,100"), 23, "Oklahoma,5,255,98,99,7");
        WriteText("stats.csv", stats);
        // Must come before the set: on the short image there is no record for set to change until
        // the import has lengthened it.
        ASSERT_EQ(Run({"import", "edited.gb", "stats.csv"}).Status, 0);
        ASSERT_EQ(Run({"set", "edited.gb", "--team", "Reihou", "--member", "2", "--stat", "hp", "0"}).Status, 0);
        const TBytes edited = Read("edited.gb");

        for (const char* patch : {"stats.ips", "stats.bps"}) {
            SCOPED_TRACE(patch);
            ASSERT_EQ(Run({"patch", "original.gb", "edited.gb", "-o", patch}).Status, 0);
            // Written anew for each patch, since apply changes it in place and the second patch
            // would otherwise meet an image already edited.
            Write("fresh.gb", original);
            const TRun run = Run({"apply", "fresh.gb", patch});
            ASSERT_EQ(run.Status, 0) << run.Err;
            EXPECT_EQ(Read("fresh.gb"), edited);
        }
    }
}

TEST_F(TCliTest, BpsPatchForAnotherImageIsRefused)
{
    Write("original.gb", StatImage());
    TBytes edited = StatImage();
    edited[0x3DB7] = 99;
    Write("edited.gb", edited);
    ASSERT_EQ(Run({"patch", "original.gb", "edited.gb", "-o", "stats.bps"}).Status, 0);

    TBytes other = StatImage();
    // 0x7FFF is the image's last byte, far from the one the patch changes, so a check of the
    // patched place alone would miss it.
    other[0x7FFF] ^= 1; // one bit elsewhere is another image
    const TBytes full = StatImage();
    // The second wrong image lacks the last byte, so its size differs from the patch's source as
    // well.
    for (const auto& wrong : {other, TBytes(full.begin(), full.end() - 1)}) {
        Write("other.gb", wrong);
        const TRun inPlace = Run({"apply", "other.gb", "stats.bps"});
        EXPECT_EQ(inPlace.Status, 1);
        EXPECT_PRED2(Contains, inPlace.Err, "tarnwick-stats: other.gb: the patch stats.bps was made for another image: its source has 32768 bytes and CRC-32 ");
        EXPECT_PRED2(EndsWith, inPlace.Err, "; nothing written\n");
        EXPECT_EQ(Read("other.gb"), wrong);
        // The refusal must hold with -o too, and leave no output file behind.
        EXPECT_EQ(Run({"apply", "other.gb", "stats.bps", "-o", "out.gb"}).Status, 1);
        EXPECT_FALSE(std::filesystem::exists(Folder / "out.gb"));
    }
    EXPECT_EQ(Listing(), (std::vector<std::string> {"edited.gb", "original.gb", "other.gb", "stats.bps"}));
}

TEST_F(TCliTest, DamagedPatchesAreRefused)
{
    Write("original.gb", StatImage());
    TBytes edited = StatImage();
    edited[0x3DB7] = 99;
    Write("edited.gb", edited);
    ASSERT_EQ(Run({"patch", "original.gb", "edited.gb", "-o", "stats.bps"}).Status, 0);
    TBytes bps = Read("stats.bps");
    // One bit in the middle of the patch is enough, since the patch ends with a CRC-32 of itself.
    bps[bps.size() / 2] ^= 0x40;

    // In the IPS rows one patch simply stops after its record, one promises 9 bytes and has 1, and
    // one has a single byte after "EOF", where a size to truncate to would take three.
    const std::pair<TBytes, const char*> damaged[] = {
        {bps, "damaged patch: its own CRC-32 does not hold"},
        {Concat({Bytes("PATCH"), {0, 0, 1, 0, 1, 0xAA}}), "damaged patch: it has no end mark"},
        {Concat({Bytes("PATCH"), {0, 0, 1, 0, 9, 0xAA}}), "damaged patch: it ends inside a record's bytes"},
        {Concat({Bytes("PATCH"), Bytes("EOF"), {1}}), "damaged patch: bytes after its end mark"},
    };
    for (const auto& [patch, message] : damaged) {
        SCOPED_TRACE(message);
        Write("damaged.patch", patch);
        Write("image.gb", StatImage());
        const TRun run = Run({"apply", "image.gb", "damaged.patch"});
        EXPECT_EQ(run.Status, 1);
        // The message names the patch, not the image, because the fault is in the patch.
        EXPECT_EQ(run.Err, std::string("tarnwick-stats: damaged.patch: ") + message + "; nothing written\n");
        EXPECT_EQ(Read("image.gb"), StatImage());
    }
}

TEST_F(TCliTest, ApplyRefusesAnImageItMayNotWrite)
{
    Write("original.gb", StatImage());
    Write("edited.gb", HeaderImage());
    ASSERT_EQ(Run({"patch", "original.gb", "edited.gb", "-o", "stats.ips"}).Status, 0);
    // Takes away the right to write. On Unix a file can be replaced by renaming another over it
    // with rights on the folder alone, so the refusal has to come from the image's own
    // permissions.
    std::filesystem::permissions(Folder / "original.gb", std::filesystem::perms::owner_read | std::filesystem::perms::others_read);
    const TRun run = Run({"apply", "original.gb", "stats.ips"}, true);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "tarnwick-stats: original.gb: File access denied\n");
    EXPECT_EQ(Read("original.gb"), StatImage());
    // No temporary file may be left by the refused run.
    EXPECT_EQ(Listing(), (std::vector<std::string> {"edited.gb", "original.gb", "stats.ips"}));
    // Windows will not remove a read-only file with its folder.
    std::filesystem::permissions(Folder / "original.gb", std::filesystem::perms::owner_write, std::filesystem::perm_options::add);
}

#ifndef _WIN32
TEST_F(TCliTest, ApplyKeepsTheImagesPermissions)
{
    Write("original.gb", StatImage());
    Write("edited.gb", HeaderImage());
    ASSERT_EQ(Run({"patch", "original.gb", "edited.gb", "-o", "stats.bps"}).Status, 0);
    namespace fs = std::filesystem;
    // Mode 0640. A new file under the common umask of 022 would have 0644, so the mode found
    // afterwards must have been carried over from the old image.
    fs::permissions(Folder / "original.gb", fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_EQ(Run({"apply", "original.gb", "stats.bps"}).Status, 0);
    // First makes sure that the patch really was applied; unchanged permissions on an untouched
    // file would prove nothing.
    EXPECT_EQ(Read("original.gb"), HeaderImage());
    EXPECT_EQ(fs::status(Folder / "original.gb").permissions(), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}
#endif

// --- info and checksums ---------------------------------------------------------

TEST_F(TCliTest, InfoReportsTitleAndChecksums)
{
    Write("good.gb", HeaderImage());
    const TRun good = Run({"info", "good.gb"});
    EXPECT_EQ(good.Status, 0) << good.Err;
    EXPECT_EQ(good.Out,
        "Size:             32768 bytes (0x8000)\n"
        "Title:            TEST\n"
        "Header checksum:  holds (0xA7)\n"
        "Global checksum:  holds (0x01E7)\n");

    // With the header checksum byte at 0, the global sum is that of the title's letters, 0x0140,
    // and not the 0x01E7 of the good image.
    Write("bad.gb", HeaderImage(false));
    EXPECT_EQ(Run({"info", "bad.gb"}).Out,
        "Size:             32768 bytes (0x8000)\n"
        "Title:            TEST\n"
        "Header checksum:  does not hold (stored 0x00, computed 0xA7)\n"
        "Global checksum:  does not hold (stored 0x0000, computed 0x0140)\n");

    // One byte too short: the header's last byte is at 0x14F, so an image needs 0x150 bytes to
    // have one.
    Write("short.gb", TBytes(0x14F));
    const TRun shortImage = Run({"info", "short.gb"});
    // An image without a header is reported, not treated as an error.
    EXPECT_EQ(shortImage.Status, 0);
    EXPECT_EQ(shortImage.Out, "Size:             335 bytes (0x14F)\nHeader:           none (the image ends before 0x150)\n");
}

// Only when asked, and then only the two checksum bytes besides the record.
TEST_F(TCliTest, FixChecksumRewritesOnlyTheGlobalChecksum)
{
    Write("rom.gb", HeaderImage());
    ASSERT_EQ(Run({"set", "rom.gb", "--team", "Nekketsu", "--member", "1", "--stat", "hp", "16"}).Status, 0);
    // Without the option the stored checksum is left as it was, even though it no longer matches.
    EXPECT_EQ(ChangedOffsets(HeaderImage(), Read("rom.gb")), std::vector<std::size_t> {RecordsStart});

    Write("rom.gb", HeaderImage());
    ASSERT_EQ(Run({"set", "rom.gb", "--team", "Nekketsu", "--member", "1", "--stat", "hp", "16", "--fix-checksum"}).Status, 0);
    TBytes expected = HeaderImage();
    // HeaderImage has 0 at this place, so HP 16 raises the sum of all bytes by exactly 16. Just
    // the low checksum byte changes, as 0xE7 + 0x10 = 0xF7 does not carry.
    expected[RecordsStart] = 0x10;
    expected[0x14F] = 0xF7; // 0x01E7 + 0x10
    EXPECT_EQ(Read("rom.gb"), expected);
    EXPECT_PRED2(Contains, Run({"info", "rom.gb"}).Out, "Global checksum:  holds (0x01F7)");

    Write("rom.gb", HeaderImage());
    Write("stats-source.gb", StatImage());
    ASSERT_EQ(Run({"export", "stats-source.gb", "-o", "stats.csv"}).Status, 0);
    ASSERT_EQ(Run({"import", "rom.gb", "stats.csv", "--fix-checksum"}).Status, 0);
    // 1 + 2 + ... + 100 = 5050 = 0x13BA more than before.
    EXPECT_PRED2(Contains, Run({"info", "rom.gb"}).Out, "Global checksum:  holds (0x15A1)");
    // With no stat left to change, the checksum alone; and then nothing.
    Write("rom.gb", HeaderImage());
    // Leaves the records new and the checksum old. The next import then finds no team to write but
    // a checksum to mend, and the one after that finds nothing to do.
    ASSERT_EQ(Run({"import", "rom.gb", "stats.csv"}).Status, 0);
    EXPECT_EQ(Run({"import", "rom.gb", "stats.csv", "--fix-checksum"}).Out, "No team differs; the global checksum written.\n");
    EXPECT_PRED2(Contains, Run({"info", "rom.gb"}).Out, "Global checksum:  holds (0x15A1)");
    EXPECT_EQ(Run({"import", "rom.gb", "stats.csv", "--fix-checksum"}).Out, "No team differs; nothing written.\n");

    Write("original.gb", HeaderImage());
    Write("edited.gb", expected);
    ASSERT_EQ(Run({"patch", "original.gb", "edited.gb", "-o", "stats.ips"}).Status, 0);
    Write("edited.gb", HeaderImage());
    // Set without --fix-checksum, so the edited image, and with it the patch, carries the old
    // checksum 0x01E7.
    ASSERT_EQ(Run({"set", "edited.gb", "--team", "Nekketsu", "--member", "1", "--stat", "hp", "32"}).Status, 0);
    ASSERT_EQ(Run({"patch", "original.gb", "edited.gb", "-o", "stats.bps"}).Status, 0);
    // The checksum is mended after the patch is applied: the result has HP 32 where the original
    // has 0, giving 0x01E7 + 0x20 = 0x0207, which differs from what the patch itself says.
    ASSERT_EQ(Run({"apply", "original.gb", "stats.bps", "-o", "fixed.gb", "--fix-checksum"}).Status, 0);
    EXPECT_PRED2(Contains, Run({"info", "fixed.gb"}).Out, "Global checksum:  holds (0x0207)");

    Write("tiny.gb", TBytes(16));
    // Changes byte 1 and would be applied without trouble but for the option, so the failure comes
    // from the missing header, and the patched bytes are not written either.
    Write("tiny-patch.ips", Concat({Bytes("PATCH"), {0, 0, 1, 0, 1, 9}, Bytes("EOF")}));
    const TRun tiny = Run({"apply", "tiny.gb", "tiny-patch.ips", "--fix-checksum"});
    EXPECT_EQ(tiny.Status, 1);
    EXPECT_EQ(tiny.Err, "tarnwick-stats: tiny.gb: 16 bytes are too few for a cartridge header; no checksum to fix\n");
    EXPECT_EQ(Read("tiny.gb"), TBytes(16));
}

// --- hostile inputs and outputs -------------------------------------------------

TEST_F(TCliTest, ImportShowsTwentyFaultsThenCountsTheRest)
{
    Write("rom.gb", StatImage());
    auto lines = ExportLines();
    // Each row keeps its right team and member and has one bad value, so there is exactly one
    // fault a row, 25 in all, and no missing or repeated rows among them.
    for (std::size_t row = 1; row < lines.size(); ++row)
        lines[row] = Teams[(row - 1) / 5] + "," + std::to_string((row - 1) % 5 + 1) + ",300,1,1,1";
    WriteText("stats.csv", Joined(lines, "\r\n"));
    const TRun run = Run({"import", "rom.gb", "stats.csv"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 22) << run.Err;
    EXPECT_PRED2(Contains, run.Err, "tarnwick-stats: stats.csv:21: hp: 300 is not within 0..255\n"
                                    "tarnwick-stats: stats.csv: 5 more faults\n"
                                    "tarnwick-stats: rom.gb: nothing written\n");
    EXPECT_EQ(Read("rom.gb"), StatImage());
}

struct TDepthCase {
    const char* Name;
    // How many lists stand one inside the other.
    std::size_t Depth;
    const char* Message;
};

class JsonDepthTest : public TCliTest, public testing::WithParamInterface<TDepthCase> {};

// Deep nesting is refused by its depth, not by the stack running out.
TEST_P(JsonDepthTest, RefusedWithAMessage)
{
    Write("rom.gb", StatImage());
    const auto& c = GetParam();
    // The brackets are closed again, so the text is valid JSON at any depth and is refused for
    // nothing but its nesting or its shape.
    WriteText("stats.json", std::string(c.Depth, '[') + std::string(c.Depth, ']'));
    const TRun run = Run({"import", "rom.gb", "stats.json"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_PRED2(StartsWith, run.Err, std::string("tarnwick-stats: stats.json:1: ") + c.Message);
    EXPECT_PRED2(EndsWith, run.Err, "tarnwick-stats: rom.gb: nothing written\n");
    // The message stays short even for 200000 brackets; the offending text is not echoed.
    EXPECT_LT(run.Err.size(), 2000u);
    EXPECT_EQ(Read("rom.gb"), StatImage());
}

// 64 levels are still parsed, and the fault is then that a row is a list. At 65 the depth itself
// is the fault, as it is far beyond that.
INSTANTIATE_TEST_SUITE_P(Cli, JsonDepthTest,
    testing::Values(TDepthCase {"AtTheBound", 64, "expected a row {\"team\": ..., \"member\": ..., ...}, found a list\n"},
        TDepthCase {"OneDeeper", 65, "malformed JSON: nested deeper than 64 levels\n"},
        TDepthCase {"HundredThousand", 100000, "malformed JSON: nested deeper than 64 levels\n"}),
    TCaseNamer {});

// Sizes are refused before a byte is read: a sparse file costs nothing to
// make, and under a small memory limit the program still answers.
TEST_F(TCliTest, OversizedInputsAreRefusedBeforeReading)
{
    Write("rom.gb", StatImage());
    // Writes the start and then sets the length. resize_file fills the rest with zeros, which on
    // file systems with sparse files take up no room.
    const auto sparse = [&](const std::string& name, std::uintmax_t size, std::string_view start) {
        WriteText(name, start);
        std::filesystem::resize_file(Folder / name, size);
    };
    // Begins like a good export, so the size is what has to give it away.
    sparse("stats.csv", 100'000'000, "team,member,hp,power,speed,defence\r\n");
    // One byte more than the limit: 64 * 1024 * 1024 + 1 = 67108865.
    sparse("huge.gb", (64 << 20) + 1, "");
    sparse("huge.ips", (64 << 20) + 1, "PATCH");
    struct TCase {
        std::vector<std::string> Arguments;
        std::string Message;
    };
    const TCase cases[] = {
        {{"import", "rom.gb", "stats.csv"}, "stats.csv: 100000000 bytes, more than the 1 MiB a stat file may have; nothing read\n"},
        {{"info", "huge.gb"}, "huge.gb: 67108865 bytes, more than the 64 MiB an image or patch may have; nothing read\n"},
        {{"apply", "rom.gb", "huge.ips", "-o", "out.gb"},
            "huge.ips: 67108865 bytes, more than the 64 MiB an image or patch may have; nothing read\n"},
    };
    TRunLimits limits;
#if !defined(__SANITIZE_ADDRESS__) && !defined(_WIN32)
    // As each of the three files is larger than this, a run that tried to hold one in memory would
    // fail for want of it instead of giving the message expected.
    limits.AddressSpace = 64 << 20; // the sanitizer alone reserves far more
#endif
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.front());
        const TRun run = Run(c.Arguments, limits);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "tarnwick-stats: " + c.Message);
    }
    EXPECT_EQ(Read("rom.gb"), StatImage());
    EXPECT_FALSE(std::filesystem::exists(Folder / "out.gb"));
}

#ifndef _WIN32
// The other end of a FIFO, open before the writer comes, so that the writer
// never waits and a test never hangs; what the writer leaves fits in the
// pipe's buffer (64 KiB).
class TFifoReader {
public:
    // With O_NONBLOCK, opening a FIFO for reading returns at once even if nobody writes to it yet.
    // O_CLOEXEC keeps the descriptor out of the programs that the test starts.
    explicit TFifoReader(const std::filesystem::path& fifo) : Fd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)) {}
    ~TFifoReader()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    // The object owns its descriptor; a copy would close it a second time.
    TFifoReader(const TFifoReader&) = delete;
    TFifoReader& operator=(const TFifoReader&) = delete;

    // To be called after the writer has ended. read then gives the bytes that are waiting and 0 at
    // the end; a negative result, as when nothing is there while a writer is still open, ends the
    // loop as well. If opening failed, the result is empty.
    TBytes Bytes() const
    {
        TBytes bytes;
        std::uint8_t buffer[4096];
        ssize_t count;
        while (Fd >= 0 && (count = ::read(Fd, buffer, sizeof buffer)) > 0)
            bytes.insert(bytes.end(), buffer, buffer + count);
        return bytes;
    }

private:
    // Negative if the FIFO could not be opened, in which case nothing is read and nothing closed.
    int Fd;
};
#endif

struct TOutputCase {
    const char* Name;
    std::vector<std::string> Arguments; // "OUT" stands for the output
};

// Image, patch and what export, patch and apply write from them.
class OutputTest : public TCliTest, public testing::WithParamInterface<TOutputCase> {
protected:
    // Makes the patch first, because the apply case reads it. Then the case runs once into a plain
    // file, whose bytes become the measure for the other kinds of output. A failed assertion here
    // keeps the test body from running.
    void SetUp() override
    {
        Write("rom.gb", StatImage());
        Write("edited.gb", HeaderImage());
        ASSERT_EQ(Run({"patch", "rom.gb", "edited.gb", "-o", "stats.bps"}).Status, 0);
        ASSERT_EQ(Run(Arguments("expected.out")).Status, 0);
        Expected = Read("expected.out");
        // Removed so that the tests start with the inputs alone.
        std::filesystem::remove(Folder / "expected.out");
    }
    // Puts the name of the output in place of each argument that is exactly "OUT"; the row itself
    // is not changed.
    std::vector<std::string> Arguments(const std::string& output) const
    {
        auto arguments = GetParam().Arguments;
        std::ranges::replace(arguments, std::string("OUT"), output);
        return arguments;
    }
    // What the case writes to an ordinary file, filled in by SetUp.
    TBytes Expected;
};

TEST_P(OutputTest, DashIsStandardOutput)
{
    const TRun run = Run(Arguments("-"));
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Compared byte by byte, so that line ends translated on the way out, or messages mixed into
    // the data, would show.
    EXPECT_EQ(Bytes(run.Out), Expected);
    EXPECT_FALSE(std::filesystem::exists(Folder / "-"));
}

// mingw's library makes no symbolic links.
#ifndef _WIN32
// A link that names no file yet leads to the file that is made, and stays.
TEST_P(OutputTest, DanglingLinkIsFollowed)
{
    std::filesystem::create_directory(Folder / "made");
    // The link's text is relative and so counts from the folder the link is in. The folder "made"
    // exists, the file in it does not.
    std::filesystem::create_symlink("made/result", Folder / "link");
    const TRun run = Run(Arguments("link"));
    EXPECT_EQ(run.Status, 0) << run.Err;
    // Renaming a temporary file over the name given would have put a plain file in the link's
    // place.
    EXPECT_TRUE(std::filesystem::is_symlink(Folder / "link"));
    EXPECT_EQ(Read("made/result"), Expected);
}

TEST_P(OutputTest, FifoIsWrittenAsItStands)
{
    ASSERT_EQ(::mkfifo((Folder / "fifo").c_str(), 0600), 0);
    // Opened before the run starts: a writer that opens a FIFO for writing waits until there is a
    // reader.
    TFifoReader reader(Folder / "fifo");
    const TRun run = Run(Arguments("fifo"));
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(reader.Bytes(), Expected);
    // It must be written into, not replaced by a plain file with the same bytes.
    EXPECT_TRUE(std::filesystem::is_fifo(Folder / "fifo"));
}

// A link the system resolves by itself, whose text names no file: standard
// output on a pipe, as /dev/stdout is.
TEST_P(OutputTest, LinkToAPipeIsWrittenThrough)
{
    // For the process that opens it, this leads to its own standard output. Its text, read as a
    // link, is something like "pipe:[...]", which is no path to follow by hand.
    std::filesystem::create_symlink("/proc/self/fd/1", Folder / "stdout");
    int pipe[2];
    // O_CLOEXEC keeps stray copies of both ends out of the child; a write end left open somewhere
    // would keep the pipe from ending.
    ASSERT_EQ(::pipe2(pipe, O_CLOEXEC), 0);
    TRunLimits limits;
    limits.Output = pipe[1];
    const TRun run = Run(Arguments("stdout"), limits);
    ::close(pipe[1]);
    // All of it is in the pipe's buffer (64 KiB) by now.
    TBytes written;
    std::uint8_t buffer[4096];
    // read gives 0 once the pipe is empty and has no writer left. That is why the test closes its
    // own write end first; otherwise this loop would wait for more for ever.
    for (ssize_t count; (count = ::read(pipe[0], buffer, sizeof buffer)) > 0;)
        written.insert(written.end(), buffer, buffer + count);
    ::close(pipe[0]);
    EXPECT_EQ(run.Status, 0) << run.Err;
    EXPECT_EQ(written, Expected);
    EXPECT_EQ(std::filesystem::read_symlink(Folder / "stdout"), "/proc/self/fd/1");
}
#endif

// The patch case names its format, since an output such as "-", "link" or "fifo" has no extension
// to tell it by.
INSTANTIATE_TEST_SUITE_P(Cli, OutputTest,
    testing::Values(TOutputCase {"Export", {"export", "rom.gb", "-o", "OUT"}},
        TOutputCase {"Patch", {"patch", "rom.gb", "edited.gb", "--format", "bps", "-o", "OUT"}},
        TOutputCase {"Apply", {"apply", "rom.gb", "stats.bps", "-o", "OUT"}}),
    TCaseNamer {});

struct TSelfOutputCase {
    const char* Name;
    std::vector<std::string> Arguments;
    // Names the output first and then the input that it is the same file as.
    const char* Message;
};

class SelfOutputTest : public TCliTest, public testing::WithParamInterface<TSelfOutputCase> {};

// An output that is one of the inputs, by any name, is refused before
// anything is read or written.
TEST_P(SelfOutputTest, RefusedAndNothingChanges)
{
    Write("rom.gb", StatImage());
    Write("edited.gb", HeaderImage());
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
    // A second name for the same file: comparing paths as text would not find it, so the files
    // themselves have to be compared.
    std::filesystem::create_hard_link(Folder / "rom.gb", Folder / "other-name.gb");
    // Taken after all inputs are made, to show that the refused run adds and removes nothing.
    const auto before = Listing();
    const TRun run = Run(GetParam().Arguments);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, std::string("tarnwick-stats: ") + GetParam().Message + "; nothing read, nothing written\n");
    EXPECT_EQ(Read("rom.gb"), StatImage());
    EXPECT_EQ(Read("edited.gb"), HeaderImage());
    EXPECT_EQ(Listing(), before);
}

// The patch rows give --format because .gb names no patch format, so they get past that check and
// are refused for the output itself.
INSTANTIATE_TEST_SUITE_P(Cli, SelfOutputTest,
    testing::Values(TSelfOutputCase {"ExportOverItsImage", {"export", "rom.gb", "-o", "rom.gb"}, "rom.gb: is the same file as rom.gb"},
        TSelfOutputCase {"PatchOverTheOriginal", {"patch", "rom.gb", "edited.gb", "-o", "rom.gb", "--format", "ips"},
            "rom.gb: is the same file as rom.gb"},
        TSelfOutputCase {"PatchOverTheEdited", {"patch", "rom.gb", "edited.gb", "-o", "edited.gb", "--format", "ips"},
            "edited.gb: is the same file as edited.gb"},
        TSelfOutputCase {"ApplyOverThePatch", {"apply", "rom.gb", "stats.ips", "-o", "stats.ips"},
            "stats.ips: is the same file as stats.ips"},
        TSelfOutputCase {"ExportOverAHardLink", {"export", "rom.gb", "-o", "other-name.gb"},
            "other-name.gb: is the same file as rom.gb"}),
    TCaseNamer {});

// Replacing the image would leave its other names with the old bytes.
TEST_F(TCliTest, ApplyInPlaceRefusesAHardLinkedImage)
{
    Write("rom.gb", StatImage());
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
    std::filesystem::create_hard_link(Folder / "rom.gb", Folder / "backup.gb");
    const TRun run = Run({"apply", "rom.gb", "stats.ips"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "tarnwick-stats: rom.gb: has 2 hard links, which replacing it would split; nothing written"
                       " (give -o to write the result elsewhere)\n");
    EXPECT_EQ(Read("backup.gb"), StatImage());
    // With -o the image is not replaced, so its links do not matter and the same command goes
    // through.
    ASSERT_EQ(Run({"apply", "rom.gb", "stats.ips", "-o", "patched.gb"}).Status, 0);
    EXPECT_EQ(Read("patched.gb")[5], 0xAA);
}

// Two runs that change different stats of one team never undo each other.
TEST_F(TCliTest, ConcurrentSetsKeepBothEdits)
{
#ifdef _WIN32
    constexpr int Rounds = 10; // a process start under Wine is slow
#elif defined(__SANITIZE_ADDRESS__)
    constexpr int Rounds = 20; // and under the sanitizer
#else
    constexpr int Rounds = 100;
#endif
    // Member 3 starts 2 * 4 = 8 bytes into Reihou's record, and its power is the byte after its
    // HP.
    const std::size_t hp = 0x3DDF + 8, power = hp + 1; // Reihou member 3
    // Whether two runs really meet is a matter of chance, so many rounds are needed to make a lost
    // edit likely to show.
    for (int round = 0; round < Rounds; ++round) {
        Write("rom.gb", StatImage());
        // Both runs are started before either is waited for, so that they overlap. If each read
        // the record, changed it and wrote it back without keeping the other out, the later one
        // could put back the old value of the other's stat.
        const auto first = Begin({"set", "rom.gb", "--team", "Reihou", "--member", "3", "--stat", "hp", "200"}, {}, "-hp");
        const auto second = Begin({"set", "rom.gb", "--team", "Reihou", "--member", "3", "--stat", "power", "201"}, {}, "-power");
        ASSERT_EQ(Finish(first).Status, 0);
        ASSERT_EQ(Finish(second).Status, 0);
        const TBytes image = Read("rom.gb");
        ASSERT_EQ(ChangedOffsets(StatImage(), image), (std::vector<std::size_t> {hp, power})) << "round " << round;
        EXPECT_EQ(image[hp], 200);
        EXPECT_EQ(image[power], 201);
    }
}

#ifndef _WIN32
// What has no bytes at an offset is named for what it is, at once.
TEST_F(TCliTest, FifosAndDevicesAreRefusedAsInputs)
{
    Write("rom.gb", StatImage());
    // Opening a FIFO for reading without care waits until somebody writes to it, and nobody does
    // here; a program that did so would hang instead of answering.
    ASSERT_EQ(::mkfifo((Folder / "fifo.gb").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((Folder / "fifo.csv").c_str(), 0600), 0);
    // The name looks like an image, but the link leads to a device that gives zeros without end,
    // so reading to the end of the file would not finish.
    std::filesystem::create_symlink("/dev/zero", Folder / "x.gb");
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
    struct TCase {
        std::vector<std::string> Arguments;
        const char* Message;
    };
    // The command that imports into fifo.gb names a stats.csv that does not exist; the message
    // expected is about the FIFO, so the image is judged first.
    const TCase cases[] = {
        {{"info", "x.gb"}, "x.gb: is a character device, not a regular file"},
        {{"apply", "x.gb", "stats.ips", "-o", "out.gb"}, "x.gb: is a character device, not a regular file"},
        {{"apply", "rom.gb", "x.gb", "-o", "out.gb"}, "x.gb: is a character device, not a regular file"},
        {{"patch", "rom.gb", "x.gb", "-o", "out.ips"}, "x.gb: is a character device, not a regular file"},
        {{"show", "x.gb"}, "x.gb: is a character device, not a regular file"},
        {{"set", "x.gb", "--team", "Reihou", "--member", "1", "--stat", "hp", "1"}, "x.gb: is a character device, not a regular file"},
        {{"show", "fifo.gb"}, "fifo.gb: is a FIFO, not a regular file"},
        {{"import", "fifo.gb", "stats.csv"}, "fifo.gb: is a FIFO, not a regular file"},
        {{"import", "rom.gb", "fifo.csv"}, "fifo.csv: is a FIFO, not a regular file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.front() + " " + c.Arguments[1]);
        const TRun run = Run(c.Arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, std::string("tarnwick-stats: ") + c.Message + "\n");
    }
    EXPECT_EQ(Read("rom.gb"), StatImage());
    EXPECT_FALSE(std::filesystem::exists(Folder / "out.gb"));
}

// Beyond the file size limit the write fails with the system's words, and
// the temporary file goes with it.
TEST_F(TCliTest, FileSizeLimitGivesAMessageAndLeavesNoFile)
{
    Write("rom.gb", StatImage());
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
    TRunLimits limits;
    // Half the size of the image, so the new file cannot be written in full.
    limits.FileSize = 16 * 1024;
    const TRun run = Run({"apply", "rom.gb", "stats.ips"}, limits);
    EXPECT_EQ(run.Status, 1);
    // 27 is EFBIG on Linux.
    EXPECT_EQ(run.Err, "tarnwick-stats: rom.gb: I/O error 27 (File too large)\n");
    EXPECT_EQ(Read("rom.gb"), StatImage());
    EXPECT_EQ(Listing(), (std::vector<std::string> {"rom.gb", "stats.ips"}));
}

TEST_F(TCliTest, ApplyAsRootKeepsTheImagesOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root can give a file to another user";
    Write("rom.gb", StatImage());
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
    const auto image = (Folder / "rom.gb").string();
    // Given to another user and group, since a new file made by root would otherwise belong to
    // root and show nothing.
    ASSERT_EQ(::chown(image.c_str(), 65534, 65534), 0);
    const TRun run = Run({"apply", "rom.gb", "stats.ips"});
    ASSERT_EQ(run.Status, 0) << run.Err;
    // The word struct is needed, because the function stat hides the type of the same name.
    struct stat info {};
    ASSERT_EQ(::stat(image.c_str(), &info), 0);
    EXPECT_EQ(info.st_uid, 65534u);
    EXPECT_EQ(info.st_gid, 65534u);
    // The image was really replaced; otherwise keeping the owner would be no achievement.
    EXPECT_EQ(Read("rom.gb")[5], 0xAA);
}
#endif

#ifdef _WIN32
// A device takes what is written to it as it stands, and is no image.
TEST_F(TCliTest, DevicesAreWrittenAsTheyStandAndRefusedAsInputs)
{
    Write("rom.gb", StatImage());
    const TRun written = Run({"export", "rom.gb", "-o", "NUL"});
    EXPECT_EQ(written.Status, 0) << written.Err;
    EXPECT_EQ(written.Err, "");
    const TRun read = Run({"info", "NUL"});
    EXPECT_EQ(read.Status, 1);
    EXPECT_EQ(read.Err, "tarnwick-stats: NUL: is a character device, not a regular file\n");
    // NUL must not have become a file of that name in the folder.
    EXPECT_EQ(Listing(), std::vector<std::string> {"rom.gb"});
}

// A system error outside the editor's table comes with the system's words.
TEST_F(TCliTest, SystemErrorsCarryTheSystemsReason)
{
    Write("rom.gb", StatImage());
    // Windows allows no < in a file name, so the system refuses to make the file.
    const TRun run = Run({"export", "rom.gb", "-o", "a<b.csv"});
    EXPECT_EQ(run.Status, 1);
    EXPECT_PRED2(StartsWith, run.Err, "tarnwick-stats: a<b.csv: I/O error 123 (");
    EXPECT_PRED2(EndsWith, run.Err, ")\n");
    // The system's own text may bring a line end with it; the message must still be a single line.
    EXPECT_EQ(std::count(run.Err.begin(), run.Err.end(), '\n'), 1) << run.Err;
    EXPECT_EQ(Listing(), std::vector<std::string> {"rom.gb"});
}
#endif

// --- changes in place that run at once ------------------------------------------

namespace {

// The big-endian sum of every byte but the two at 0x14E..0x14F, there.
bool GlobalChecksumHolds(const TBytes& image)
{
    // Cannot overflow for these images: 32768 bytes of at most 255 add up to less than 2^23.
    unsigned sum = 0;
    for (std::size_t i = 0; i < image.size(); ++i)
        if (i != 0x14E && i != 0x14F)
            sum += image[i];
    // The size is asked first, so that a shorter image gives false instead of a read past its end.
    // The sum counts modulo 65536, high byte first in the file.
    return image.size() > 0x14F && static_cast<unsigned>(image[0x14E] << 8 | image[0x14F]) == (sum & 0xFFFF);
}

} // namespace

// set, import and an in-place apply on one image, all at once and each with
// --fix-checksum: every edit that each reported stays, and the checksum holds.
TEST_F(TCliTest, ConcurrentChangesInPlaceKeepEveryEdit)
{
#ifdef _WIN32
    constexpr int Rounds = 10; // a process start under Wine is slow
#elif defined(__SANITIZE_ADDRESS__)
    constexpr int Rounds = 20; // and under the sanitizer
#else
    constexpr int Rounds = 200;
#endif
    const std::size_t hp = 0x3DDF + 8;            // Reihou member 3, set
    const std::size_t defence = RecordsEnd - 1;   // Oklahoma member 5, imported
    // A constant set from a literal, so it may stand in a braced list of bytes below; a variable
    // known only at run time would be a narrowing that the compiler refuses.
    const std::size_t patched = 5;                // applied
    Write("rom.gb", StatImage());
    ASSERT_EQ(Run({"export", "rom.gb", "-o", "stats.csv"}).Status, 0);
    std::string stats = Text("stats.csv");
    // The file agrees with the set, so that either order keeps both.
    stats.replace(stats.find("Reihou,3,49,"), 12, "Reihou,3,200,");
    // Changes Defence from 100 to 7, so the import has an edit of its own whichever run comes
    // first.
    stats.replace(stats.find("Oklahoma,5,97,98,99,100"), 23, "Oklahoma,5,97,98,99,7");
    WriteText("stats.csv", stats);
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, patched, 0, 1, 0xAA}, Bytes("EOF")}));
    for (int round = 0; round < Rounds; ++round) {
        Write("rom.gb", StatImage());
        const auto set = Begin({"set", "rom.gb", "--team", "Reihou", "--member", "3", "--stat", "hp", "200", "--fix-checksum"}, {},
            "-set");
        const auto import = Begin({"import", "rom.gb", "stats.csv", "--fix-checksum"}, {}, "-import");
        const auto apply = Begin({"apply", "rom.gb", "stats.ips", "--fix-checksum"}, {}, "-apply");
        // All three runs are waited for before the first assertion, so a failed one does not leave
        // the others working on the image.
        const std::pair<const char*, TRun> runs[] = {{"set", Finish(set)}, {"import", Finish(import)}, {"apply", Finish(apply)}};
        for (const auto& [what, run] : runs)
            ASSERT_EQ(run.Status, 0) << "round " << round << ", " << what << ": " << run.Err;
        const TBytes image = Read("rom.gb");
        // Both checksum bytes belong in the list because the final sum changes both: StatImage has
        // 0x25 0x2C there, and with the three edits the sum is 0xA63D. Any edit lost, or a
        // checksum computed from an image that another run has since changed, would fail here or
        // in the check below.
        ASSERT_EQ(ChangedOffsets(StatImage(), image), (std::vector<std::size_t> {patched, 0x14E, 0x14F, hp, defence}))
            << "round " << round;
        ASSERT_EQ(image[hp], 200);
        ASSERT_EQ(image[defence], 7);
        ASSERT_EQ(image[patched], 0xAA);
        ASSERT_TRUE(GlobalChecksumHolds(image)) << "round " << round;
    }
    EXPECT_EQ(Listing(), (std::vector<std::string> {"rom.gb", "stats.csv", "stats.ips"}));
}

// --- standard output into an input ------------------------------------------------

struct TAppendCase {
    const char* Name;
    std::vector<std::string> Arguments;
};

class AppendToInputTest : public TCliTest, public testing::WithParamInterface<TAppendCase> {};

// As `>> rom.gb` would: refused before anything is written, as cat does.
TEST_P(AppendToInputTest, RefusedBeforeWriting)
{
    Write("rom.gb", StatImage());
    Write("edited.gb", HeaderImage());
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
    // Exported from the other image, so that the import row has real changes to make and is not
    // quiet merely because nothing differs.
    ASSERT_EQ(Run({"export", "edited.gb", "-o", "stats.csv"}).Status, 0);
    const auto before = Listing();
    TRunLimits limits;
    // Appending leaves the image as it is when it is opened, so it can still be checked
    // afterwards.
    limits.AppendOutputTo = "rom.gb";
    const TRun run = Run(GetParam().Arguments, limits);
    EXPECT_EQ(run.Status, 1);
    EXPECT_EQ(run.Err, "tarnwick-stats: standard output: is the same file as rom.gb; nothing read, nothing written\n");
    EXPECT_EQ(Read("rom.gb"), StatImage());
    EXPECT_EQ(Listing(), before);
}

// diff and patch take two images, and rom.gb comes first in one row and second in others, so each
// input has to be compared with standard output.
INSTANTIATE_TEST_SUITE_P(Cli, AppendToInputTest,
    testing::Values(TAppendCase {"Show", {"show", "rom.gb"}}, TAppendCase {"Export", {"export", "rom.gb"}},
        TAppendCase {"ExportToDash", {"export", "rom.gb", "-o", "-"}}, TAppendCase {"Info", {"info", "rom.gb"}},
        TAppendCase {"DiffOriginal", {"diff", "rom.gb", "edited.gb"}}, TAppendCase {"DiffEdited", {"diff", "edited.gb", "rom.gb"}},
        TAppendCase {"Import", {"import", "rom.gb", "stats.csv"}},
        TAppendCase {"PatchToDash", {"patch", "edited.gb", "rom.gb", "-o", "-", "--format", "ips"}},
        TAppendCase {"ApplyToDash", {"apply", "rom.gb", "stats.ips", "-o", "-"}}),
    TCaseNamer {});

// --- names as long as the system allows ---------------------------------------------

// The temporary file beside a target of 255 bytes' name still fits.
TEST_F(TCliTest, NamesOfTheLongestLengthAreWritten)
{
    // 252 + 3 = 255 bytes, and 251 + 4 for the two names below: the longest a name may be on the
    // usual file systems. A temporary name made by adding to the target's name would be too long.
    const std::string image = std::string(252, 'i') + ".gb";
    const std::string csv = std::string(251, 'c') + ".csv";
    const std::string patch = std::string(251, 'p') + ".ips";
    Write(image, StatImage());
    Write("edited.gb", HeaderImage());
    ASSERT_EQ(image.size(), 255u);
    const TRun exported = Run({"export", image, "-o", csv});
    EXPECT_EQ(exported.Status, 0) << exported.Err;
    EXPECT_EQ(Text(csv), Joined(ExportLines(), "\r\n"));
    const TRun made = Run({"patch", image, "edited.gb", "-o", patch});
    EXPECT_EQ(made.Status, 0) << made.Err;
    const TRun applied = Run({"apply", image, patch});
    EXPECT_EQ(applied.Status, 0) << applied.Err;
    EXPECT_EQ(Read(image), HeaderImage());
    // The names are listed in sorted order, and no temporary file is among them.
    EXPECT_EQ(Listing(), (std::vector<std::string> {csv, "edited.gb", image, patch}));
}

#ifndef _WIN32
// --- signals during a replace --------------------------------------------------------

struct TSignalCase {
    const char* Name;
    int Signal;
    std::vector<std::string> Arguments;
    const char* Target;
    bool TargetExists;
};

class InterruptedReplaceTest : public TCliTest, public testing::WithParamInterface<TSignalCase> {
protected:
    // Temporary files are known by this piece of their names; if the program names them
    // differently, the test below never catches one and fails for that reason.
    static bool HasTemporaryFile(const std::vector<std::string>& names)
    {
        return std::ranges::any_of(names, [](const std::string& name) { return Contains(name, ".tarnwick-"); });
    }
};

// The run is stopped while its temporary file is there and given the
// signal: it removes the file, ends with 128 + the signal's number, and the
// target is the old file or the whole new one.
TEST_P(InterruptedReplaceTest, LeavesNoTemporaryFile)
{
    const auto& c = GetParam();
    // 8 MiB, so that writing the temporary file takes long enough for the test to see it.
    TBytes image(8 << 20);
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>(i * 13);
    TBytes patched = image;
    patched[5] = 0xAA;
    const TBytes old(10, 1);
    bool caught = false;
    // Catching the file is a race that the run may win by ending first. Then the attempt is
    // repeated with fresh files, up to 20 times.
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
        Write("rom.gb", image);
        Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
        // An earlier attempt that was not caught has left its finished output here, which would
        // spoil the cases where the target must not exist.
        std::filesystem::remove(Folder / "out.gb");
        if (c.TargetExists && c.Target != std::string("rom.gb"))
            Write(c.Target, old);
        const auto child = Begin(c.Arguments, {}, "");
        for (;;) {
            // Zeroed on each pass, so that si_pid is 0 unless waitid reports something.
            siginfo_t info {};
            if (HasTemporaryFile(Listing())) {
                ASSERT_EQ(::kill(child.Process, SIGSTOP), 0);
                // Waits until the process has either stopped or ended. WNOWAIT leaves the state to
                // be collected again, so that Finish can still get the exit status.
                ASSERT_EQ(::waitid(P_PID, static_cast<id_t>(child.Process), &info, WSTOPPED | WEXITED | WNOWAIT), 0);
                // Looks a second time, because the file may have been renamed between being seen
                // and the process stopping. Only a stopped process whose temporary file is still
                // there counts as caught.
                caught = info.si_code == CLD_STOPPED && HasTemporaryFile(Listing());
                // Sent while the process is stopped, the signal stays pending and takes effect
                // when SIGCONT lets it go on, which is at the point just checked. SIGCONT is sent
                // in any case, or Finish would wait for a stopped process.
                if (caught)
                    ::kill(child.Process, c.Signal);
                ::kill(child.Process, SIGCONT);
                break;
            }
            // No temporary file in sight: if the process has ended there is nothing left to catch,
            // otherwise look again. WNOHANG makes this a question and not a wait.
            if (::waitid(P_PID, static_cast<id_t>(child.Process), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0)
                break;
        }
        const TRun run = Finish(child);
        if (!caught)
            continue;
        // SIGHUP gives 129, SIGINT 130 and SIGTERM 143.
        EXPECT_EQ(run.Status, 128 + c.Signal) << run.Err;
        EXPECT_FALSE(HasTemporaryFile(Listing()));
        // A target that does not exist is taken as empty bytes, here and in what was there before,
        // so the cases with a new file compare equal if none was made.
        const TBytes target = std::filesystem::exists(Folder / c.Target) ? Read(c.Target) : TBytes {};
        const TBytes before = c.Target == std::string("rom.gb") ? image : c.TargetExists ? old : TBytes {};
        // Both outcomes are right, since the signal may arrive before or after the rename; a part
        // of the new file is not.
        EXPECT_TRUE(target == before || target == patched) << target.size() << " bytes";
    }
    // Without this the test would pass when no attempt had checked anything.
    EXPECT_TRUE(caught) << "the run never was caught with its temporary file";
}

INSTANTIATE_TEST_SUITE_P(Cli, InterruptedReplaceTest,
    testing::Values(TSignalCase {"InPlaceInterrupted", SIGINT, {"apply", "rom.gb", "stats.ips"}, "rom.gb", true},
        TSignalCase {"InPlaceTerminated", SIGTERM, {"apply", "rom.gb", "stats.ips"}, "rom.gb", true},
        TSignalCase {"InPlaceHungUp", SIGHUP, {"apply", "rom.gb", "stats.ips"}, "rom.gb", true},
        TSignalCase {"OverAFileInterrupted", SIGINT, {"apply", "rom.gb", "stats.ips", "-o", "out.gb"}, "out.gb", true},
        TSignalCase {"OverAFileTerminated", SIGTERM, {"apply", "rom.gb", "stats.ips", "-o", "out.gb"}, "out.gb", true},
        TSignalCase {"NewFileInterrupted", SIGINT, {"apply", "rom.gb", "stats.ips", "-o", "out.gb"}, "out.gb", false},
        TSignalCase {"NewFileHungUp", SIGHUP, {"apply", "rom.gb", "stats.ips", "-o", "out.gb"}, "out.gb", false}),
    TCaseNamer {});
#endif

// --- the same fault in the same words ---------------------------------------------------

TEST_F(TCliTest, FolderAsImageReadsAsAFolderInPlaceToo)
{
    std::filesystem::create_directory(Folder / "adir");
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
    const TRun elsewhere = Run({"apply", "adir", "stats.ips", "-o", "out.gb"});
    const TRun inPlace = Run({"apply", "adir", "stats.ips"});
    EXPECT_EQ(elsewhere.Status, 1);
    EXPECT_PRED2(StartsWith, elsewhere.Err, "tarnwick-stats: adir: ");
    EXPECT_EQ(inPlace.Status, 1);
    // The system's words for a folder differ between platforms, so the two messages are compared
    // with each other and not with a fixed text.
    EXPECT_EQ(inPlace.Err, elsewhere.Err);
    EXPECT_EQ(Listing(), (std::vector<std::string> {"adir", "stats.ips"}));
}

#ifndef _WIN32
// Where the folder keeps the new file from being made, the folder is named.
TEST_F(TCliTest, AFolderThatMayNotBeWrittenIsNamed)
{
    namespace fs = std::filesystem;
    fs::create_directory(Folder / "shut");
    Write("shut/rom.gb", StatImage());
    Write("shut/out.gb", TBytes(10));
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
    const auto everyone = fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all;
    const auto readable = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::group_write
        | fs::perms::others_read | fs::perms::others_write;
    // The files themselves may be written by all, so what stops the run can only be the folder.
    fs::permissions(Folder / "shut/rom.gb", readable);
    fs::permissions(Folder / "shut/out.gb", readable);
    fs::permissions(Folder, everyone);
    // The folder may still be listed and entered, so its files can be read, but no file can be
    // made in it.
    fs::permissions(Folder / "shut", everyone & ~(fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write));
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"apply", "shut/rom.gb", "stats.ips"}, "shut/rom.gb"},
        {{"export", "shut/rom.gb", "-o", "shut/out.gb"}, "shut/out.gb"},
    };
    for (const auto& [arguments, target] : cases) {
        SCOPED_TRACE(target);
        const TRun run = Run(arguments, true);
        EXPECT_EQ(run.Status, 1);
        // The folder is named as the cause, and the target in brackets, since it is the one the
        // user gave.
        EXPECT_EQ(run.Err, std::string("tarnwick-stats: shut: File access denied (") + target
                + " is written through a new file in this folder)\n");
    }
    EXPECT_EQ(Read("shut/rom.gb"), StatImage());
    EXPECT_EQ(Read("shut/out.gb"), TBytes(10));
    // Gives the right back, as the files in it could not be removed without it.
    fs::permissions(Folder / "shut", fs::perms::owner_all, fs::perm_options::add);
}

// A socket has no bytes to read and takes none written; every command says so.
TEST_F(TCliTest, SocketsAreRefusedAsSuch)
{
    Write("rom.gb", StatImage());
    Write("stats.ips", Concat({Bytes("PATCH"), {0, 0, 5, 0, 1, 0xAA}, Bytes("EOF")}));
    const int server = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const std::string path = (Folder / "sock").string();
    // sun_path is a short array of fixed size, 108 bytes on Linux. Strictly less leaves room for
    // the closing zero, which is there already because the address starts out zeroed.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::copy(path.begin(), path.end(), address.sun_path);
    // Binding is what makes the file "sock"; nobody needs to listen on it for this test.
    ASSERT_EQ(::bind(server, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The socket stands in each place a file can have: image, stat file, second image, patch and
    // output. The stats.csv named beside it does not exist, and still the socket is what is
    // reported.
    const std::vector<std::string> cases[] = {
        {"info", "sock"},
        {"show", "sock"},
        {"set", "sock", "--team", "Reihou", "--member", "1", "--stat", "hp", "1"},
        {"export", "sock"},
        {"export", "rom.gb", "-o", "sock"},
        {"import", "sock", "stats.csv"},
        {"import", "rom.gb", "sock"},
        {"diff", "rom.gb", "sock"},
        {"patch", "rom.gb", "sock", "-o", "out.ips"},
        {"patch", "rom.gb", "rom.gb", "-o", "sock", "--format", "ips"},
        {"apply", "sock", "stats.ips"},
        {"apply", "rom.gb", "sock", "-o", "out.gb"},
        {"apply", "rom.gb", "stats.ips", "-o", "sock"},
    };
    for (const auto& arguments : cases) {
        // Strings the arguments together without blanks, just to tell the cases apart in a
        // failure.
        SCOPED_TRACE(std::accumulate(arguments.begin(), arguments.end(), std::string()));
        const TRun run = Run(arguments);
        EXPECT_EQ(run.Status, 1);
        EXPECT_EQ(run.Err, "tarnwick-stats: sock: is a socket, not a regular file\n");
    }
    ::close(server);
    EXPECT_EQ(Read("rom.gb"), StatImage());
    // Closing a bound socket does not remove its file, so "sock" is expected here; the list shows
    // that no run replaced or removed it.
    EXPECT_EQ(Listing(), (std::vector<std::string> {"rom.gb", "sock", "stats.ips"}));
}

// Standard output fails in the words a file given to -o fails in.
TEST_F(TCliTest, StandardOutputFailsAsAFileDoes)
{
    Write("rom.gb", StatImage());
    Write("sink.csv", {});
    TRunLimits limits;
    limits.FileSize = 100; // the export has about 700 bytes
    // A file is needed for standard output, because a limit on file size does not apply to a pipe.
    limits.AppendOutputTo = "sink.csv";
    const TRun toFile = Run({"export", "rom.gb", "-o", "out.csv"}, limits);
    const TRun toStandardOutput = Run({"export", "rom.gb"}, limits);
    EXPECT_EQ(toFile.Status, 1);
    EXPECT_EQ(toFile.Err, "tarnwick-stats: out.csv: I/O error 27 (File too large)\n");
    EXPECT_EQ(toStandardOutput.Status, 1);
    EXPECT_EQ(toStandardOutput.Err, "tarnwick-stats: standard output: I/O error 27 (File too large)\n");

    TRunLimits closed;
    closed.NoOutput = true;
    const TRun none = Run({"show", "rom.gb"}, closed);
    EXPECT_EQ(none.Status, 1);
    // 9 is EBADF, what the system answers to a write on a descriptor that is not open.
    EXPECT_EQ(none.Err, "tarnwick-stats: standard output: I/O error 9 (Bad file descriptor)\n");
    EXPECT_EQ(Read("rom.gb"), StatImage());
}
#endif

#ifdef _WIN32
// Only - and -- start an option: a path from the drive's root is a path,
// and /h is no call for help.
TEST_F(TCliTest, SlashStartsAPathNotAnOption)
{
    Write("rom.gb", HeaderImage());
    // From the drive's root, with the system's own separator.
    std::string fromRoot = Folder.string();
    // Cuts off what stands before the first backslash, the drive, so that C:\dir becomes \dir.
    fromRoot.erase(0, fromRoot.find('\\'));
    const TRun info = Run({"info", fromRoot + "\\rom.gb"});
    EXPECT_EQ(info.Status, 0) << info.Err;
    EXPECT_PRED2(StartsWith, info.Out, "Size:             32768 bytes (0x8000)\n");
    // With a slash it reaches the file system too, not the option parser.
    const TRun slash = Run({"info", "/nowhere/rom.gb"});
    EXPECT_EQ(slash.Status, 1);
    EXPECT_PRED2(StartsWith, slash.Err, "tarnwick-stats: /nowhere/rom.gb: ");
    // As /h is no option, it counts as one argument too many: status 2 and nothing on standard
    // output, where a call for help would give 0 and the help text.
    const TRun help = Run({"info", "rom.gb", "/h"});
    EXPECT_EQ(help.Status, 2);
    EXPECT_EQ(help.Out, "");
    EXPECT_PRED2(StartsWith, help.Err, "tarnwick-stats: info: unexpected argument '/h'; info takes --help\n");
}

// The console's names write to the console where there is one, and are
// refused in plain words where there is none; never a device error.
TEST_F(TCliTest, ConsoleNamesAreTheConsole)
{
    Write("rom.gb", StatImage());
    // Windows takes these names for the console in any case of letters, and CON even with a folder
    // before it and an extension after it.
    for (const char* console : {"CON", "con", "CONOUT$", "sub/CON.txt"}) {
        SCOPED_TRACE(console);
        const TRun run = Run({"export", "rom.gb", "-o", console});
        // Whether there is a console depends on where the tests run, so both outcomes are
        // accepted, each with its exact messages.
        if (run.Status == 0)
            EXPECT_EQ(run.Err, "");
        else
            EXPECT_EQ(run.Err, std::string("tarnwick-stats: ") + console
                    + ": is the console, and the program has none; give -o - for standard output\n");
    }
    // In neither case may a file with one of these names, or a folder "sub", have appeared.
    EXPECT_EQ(Listing(), std::vector<std::string> {"rom.gb"});
}
#endif
