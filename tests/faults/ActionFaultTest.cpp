/*
 * Drives the load, team-change and save handlers of TEditorActions through a fake view while the
 * file system under them really fails: a full device, no free descriptors, a file size limit, or a
 * changed path. ErrorOf turns each outcome into text, "no error" for success, which is checked
 * along with the typed fields, the descriptor count and the bytes on disk. Steps that change
 * process limits or need fewer rights run in a child, which hands back one string for the parent
 * to compare. Tests built on ActionFaultTest end by loading and saving a good image with the same
 * actions.
 */
#include "tests/support/ChildReport.h"
#include "tests/support/DescriptorCount.h"
#include "tests/support/ErrorOf.h"
#include "tests/support/RomImage.h"
#include "stats/TEditorActions.h"
#include "tests/support/TFakeView.h"
#include "tests/support/TempFolder.h"
#include "stats/TTeamRecordFile.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace faults {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t ImageSize = 32 * 1024;

// Field k holds base + 13k, cut to a byte by the mask: TypedFields(200) starts 200, 213, 226, and
// its sixth field wraps from 265 to 9. The tests repeat this formula to predict the saved bytes,
// so both must change together.
TFieldTexts TypedFields(unsigned base)
{
    TFieldTexts texts;
    for (std::size_t k = 0; k < texts.size(); ++k)
        texts[k] = std::to_string((base + k * 13) & 0xFF);
    return texts;
}

// Flattens the fields into text that a report can carry: TypedFields(5) becomes "5,18,31," and so
// on, with a comma after the last field too.
std::string Joined(const TFieldTexts& texts)
{
    std::string joined;
    for (const auto& text : texts)
        joined += text + ",";
    return joined;
}

class ActionFaultTest : public TTempFolderTest {
protected:
    // The dialog's answer must be in place before the click, because the handler gets its path
    // from the view.
    std::string Load(const fs::path& path)
    {
        View.DialogAnswer = path.string();
        return ErrorOf([&] { Actions.LoadRomButtonClick(); });
    }

    // Takes no path: the save goes to the image named by the latest load, even when that load
    // failed.
    std::string Save() { return ErrorOf([&] { Actions.SaveCurrentButtonClick(); }); }

    // A failure must leave the actions usable: a good image loads and saves.
    void ExpectActionsStillWork()
    {
        // An ASSERT that fails below leaves only this helper, not the test, so the tests call it
        // as their last step.
        SCOPED_TRACE("actions after the failure");
        const fs::path good = Folder / "good.gb";
        const TBytes image = PatternImage(ImageSize, 77);
        WriteBytes(good, image);
        // The team is chosen before the load, which shows that team's record at once.
        View.Team = 3;
        ASSERT_EQ(Load(good), "no error");
        EXPECT_EQ(View.Fields, ExpectedFields(image, 3));
        EXPECT_EQ(View.PicturePath, "/opt/tarnwick/img/rengou.bmp");

        View.Fields = TypedFields(5);
        ASSERT_EQ(Save(), "no error");
        // The whole file is compared, not just the record, so a write that strays outside team 3's
        // bytes shows as well.
        TBytes expected = image;
        for (std::size_t k = 0; k < RecordSize; ++k)
            expected[static_cast<std::size_t>(TeamOffset(3)) + k] = static_cast<std::uint8_t>((5 + k * 13) & 0xFF);
        EXPECT_TRUE(ReadBytes(good) == expected) << "the good image was not saved exactly";
    }

    // Actions is built on View, so View has to stay declared first: it is then constructed before
    // Actions and destroyed after it.
    TFakeView View;
    TEditorActions Actions {View};
};

TEST_F(ActionFaultTest, FullDeviceReadsZerosAndRefusesTheSave)
{
    // Filled with a value the device cannot give, so that the zeros expected below can only come
    // from the load.
    View.Fields.fill("9");
    View.Team = 1;
    // A link of our own to the device that reads zeros and refuses writes.
    const fs::path full = Folder / "full.gb";
    fs::create_symlink("/dev/full", full);
    // Counted before the load, so that one count at the end covers the descriptors of both the
    // load and the refused save.
    const int descriptorsBefore = OpenDescriptorCount();

    EXPECT_EQ(Load(full), "no error");
    TFieldTexts zeros;
    zeros.fill("0");
    EXPECT_EQ(View.Fields, zeros);
    EXPECT_EQ(View.PicturePath, "/opt/tarnwick/img/hanazono.bmp");

    View.Fields = TypedFields(200);
    EXPECT_EQ(Save(), "I/O error " + std::to_string(ENOSPC));
    EXPECT_EQ(View.Fields, TypedFields(200)) << "a failed save must leave the fields as typed";
    EXPECT_EQ(Actions.RomFileName(), full.string());
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "a descriptor was left open";

    ExpectActionsStillWork();
}

TEST_F(ActionFaultTest, TooManyOpenFilesForLoadAndSave)
{
    // The load has to succeed while descriptors are free; only the team change and the save in the
    // child meet the lowered limit.
    const fs::path path = Folder / "image.gb";
    const TBytes image = PatternImage(ImageSize, 3);
    WriteBytes(path, image);
    View.Team = 2;
    ASSERT_EQ(Load(path), "no error");
    View.Fields = TypedFields(40);
    const int picturesBefore = View.PictureLoads;

    const std::string report = ReportFromChild([&] {
        // Raise each error once while descriptors are free: the sanitizers'
        // type checks probe memory through a pipe, and remember the answer.
        ErrorOf([&] { TTeamRecordFile(Folder / "missing.gb", 0, TFileAccess::Read); });
        // Counted after the warm-up error above, so that anything it left open is not taken for a
        // leak of the actions.
        const int descriptorsBefore = OpenDescriptorCount();
        // Descriptors need not be contiguous: the lowest free number is the
        // limit that leaves no room for another one.
        const int lowestFree = fcntl(0, F_DUPFD, 0);
        // F_DUPFD returns the lowest unused number from 0 up, and the duplicate is closed again to
        // free it. With 0 to 4 in use it gives 5, and a limit of 5 allows no number above 4.
        if (lowestFree < 0)
            return std::string("no free descriptor to begin with");
        close(lowestFree);
        rlimit original {};
        getrlimit(RLIMIT_NOFILE, &original);
        rlimit lowered = original;
        // Only the soft limit goes down. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        lowered.rlim_cur = static_cast<rlim_t>(lowestFree);
        if (setrlimit(RLIMIT_NOFILE, &lowered) != 0)
            return std::string("setrlimit failed");
        // Proves that the limit bites before the actions are blamed or praised. errno is read
        // before any other call can change it.
        const int probe = ::open("/dev/null", O_RDONLY);
        const bool exhausted = probe < 0 && errno == EMFILE;
        if (probe >= 0)
            close(probe);

        // Selecting another team makes the handler read the file again. That read fails, so the
        // fields typed for team 2 and the picture must both stay.
        View.Team = 4;
        const std::string loadError = ErrorOf([&] { Actions.TeamSelectSelect(); });
        const bool fieldsKept = View.Fields == TypedFields(40) && View.PictureLoads == picturesBefore;
        const std::string saveError = ErrorOf([&] { Actions.SaveCurrentButtonClick(); });

        // Put back before the descriptors are counted in the report, so that the count itself does
        // not run under the lowered limit.
        setrlimit(RLIMIT_NOFILE, &original);
        return std::string("exhausted=") + (exhausted ? "yes" : "no") + "\nload=" + loadError
            + "\nsave=" + saveError + "\nfields kept=" + (fieldsKept && View.Fields == TypedFields(40) ? "yes" : "no")
            + "\nleaked=" + std::to_string(OpenDescriptorCount() - descriptorsBefore);
    });
    EXPECT_EQ(report,
        "exhausted=yes\nload=Too many open files\nsave=Too many open files\nfields kept=yes\nleaked=0");
    // The parent checks the file itself, since the child's writes would show on disk although its
    // changes to View would not reach this process.
    EXPECT_TRUE(ReadBytes(path) == image) << "the image changed";

    ExpectActionsStillWork();
}

// A file size limit makes the system write part of the record, or none of it.
struct TSizeLimitCase {
    const char* Name;
    // Added to the record's offset to give the size limit: 10 lets ten bytes through and the write
    // falls short, 0 puts the limit at the record's first byte and the write is refused outright.
    std::size_t BytesBelowLimit; // of the record
    const char* Message;
};

constexpr TSizeLimitCase SizeLimitCases[] = {
    {"short_write", 10, "Disk full"},
    {"refused_write", 0, "I/O error 27"}, // EFBIG
};

void PrintTo(const TSizeLimitCase& c, std::ostream* out) { *out << c.Name; }

class SizeLimitTest : public ActionFaultTest, public testing::WithParamInterface<TSizeLimitCase> {};

TEST_P(SizeLimitTest, SaveReportsHowTheWriteFailed)
{
    const TSizeLimitCase& c = GetParam();
    // Ties the number spelled out in the expected message to the system's own, so a platform that
    // differs fails to compile.
    static_assert(EFBIG == 27);
    const fs::path path = Folder / "image.gb";
    const TBytes image = PatternImage(ImageSize, 6);
    WriteBytes(path, image);
    View.Team = 1;
    ASSERT_EQ(Load(path), "no error");
    View.Fields = TypedFields(60);
    const auto offset = static_cast<std::size_t>(TeamOffset(1));

    const std::string report = ReportFromChild([&] {
        const int descriptorsBefore = OpenDescriptorCount();
        // Beyond the limit the write fails with EFBIG instead of a signal.
        signal(SIGXFSZ, SIG_IGN);
        // The limit is an absolute file size, hence the offset. It is never put back, because it
        // applies to the child alone.
        const rlimit limit {offset + c.BytesBelowLimit, RLIM_INFINITY};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0)
            return std::string("setrlimit failed");
        const std::string error = ErrorOf([&] { Actions.SaveCurrentButtonClick(); });
        return error + "\nleaked=" + std::to_string(OpenDescriptorCount() - descriptorsBefore)
            + "\nfields=" + Joined(View.Fields);
    });
    EXPECT_EQ(report, c.Message + std::string("\nleaked=0\nfields=") + Joined(TypedFields(60)));

    // Only the part of the record below the limit may have been written.
    TBytes expected = image;
    // With 10 bytes below the limit the record starts 60, 73, 86 and keeps its old bytes from the
    // eleventh on; with 0 the loop does nothing and the image must be unchanged.
    for (std::size_t k = 0; k < c.BytesBelowLimit; ++k)
        expected[offset + k] = static_cast<std::uint8_t>((60 + k * 13) & 0xFF);
    EXPECT_TRUE(ReadBytes(path) == expected) << "bytes outside the written part changed";

    ExpectActionsStillWork();
}

INSTANTIATE_TEST_SUITE_P(FileSizeLimit, SizeLimitTest, testing::ValuesIn(SizeLimitCases),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ActionFaultTest, FolderAsImageIsAccessDeniedForLoadAndSave)
{
    const fs::path path = Folder / "image.gb";
    const TBytes image = PatternImage(ImageSize, 4);
    WriteBytes(path, image);
    ASSERT_EQ(Load(path), "no error");
    const TFieldTexts shown = View.Fields;
    const int picturesBefore = View.PictureLoads;
    const fs::path folder = Folder / "folder.gb";
    fs::create_directory(folder);
    const int descriptorsBefore = OpenDescriptorCount();

    EXPECT_EQ(Load(folder), "File access denied");
    EXPECT_EQ(View.Fields, shown) << "a failed load must leave the fields";
    EXPECT_EQ(View.PictureLoads, picturesBefore) << "a failed load must leave the picture";
    // The failed load still changes the file name, which is why the save below meets the folder
    // and not the image loaded before.
    EXPECT_EQ(Actions.RomFileName(), folder.string());
    EXPECT_TRUE(View.TeamSelectEnabled && View.SaveCurrentEnabled);

    View.Fields = TypedFields(90);
    EXPECT_EQ(Save(), "File access denied");
    EXPECT_EQ(View.Fields, TypedFields(90));
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "a descriptor was left open";
    EXPECT_TRUE(fs::is_directory(folder) && fs::is_empty(folder));
    EXPECT_TRUE(ReadBytes(path) == image) << "the image loaded before changed";

    ExpectActionsStillWork();
}

// What is at the image's path after a failed save.
struct TPathState {
    enum { Missing, EmptyFolder, OtherFolder, File } Kind;
    // Filled for File only. The other kinds leave it empty, so comparing contents holds for them
    // too.
    TBytes Content;
};

TPathState StateOf(const fs::path& path)
{
    // A missing path is reported as a status, not thrown, also when a parent is a plain file.
    // Links are not followed, so a dangling one would not pass for Missing.
    const auto status = fs::symlink_status(path);
    if (!fs::exists(status))
        return {TPathState::Missing, {}};
    if (fs::is_directory(status))
        return {fs::is_empty(path) ? TPathState::EmptyFolder : TPathState::OtherFolder, {}};
    return {TPathState::File, ReadBytes(path)};
}

struct TBrokenImageCase {
    const char* Name;
    // Changes the image behind the editor's back; returns what must remain.
    TPathState (*Break)(const fs::path& image);
    const char* Message;
    // Root may write to a read-only file, so that case only means something when the save runs
    // without privileges.
    bool Unprivileged;
};

const TBrokenImageCase BrokenImageCases[] = {
    {"image_deleted",
        [](const fs::path& image) {
            // The folder stays, so only the last part of the path is missing. The system gives
            // ENOENT here and for a removed folder alike, yet the user must read two different
            // messages.
            fs::remove(image);
            return TPathState {TPathState::Missing, {}};
        },
        "File not found", false},
    {"folder_removed",
        [](const fs::path& image) {
            fs::remove_all(image.parent_path());
            return TPathState {TPathState::Missing, {}};
        },
        "Invalid filename", false},
    {"folder_replaced_by_file",
        [](const fs::path& image) {
            // A plain file now stands where the path needs a folder, so nothing can exist at the
            // image's path.
            fs::remove_all(image.parent_path());
            WriteBytes(image.parent_path(), PatternImage(64));
            return TPathState {TPathState::Missing, {}};
        },
        "Invalid filename", false},
    {"image_replaced_by_folder",
        [](const fs::path& image) {
            fs::remove(image);
            fs::create_directory(image);
            return TPathState {TPathState::EmptyFolder, {}};
        },
        "File access denied", false},
    {"image_replaced_by_read_only_image",
        [](const fs::path& image) {
            // A different pattern from the loaded image, so the content check tells the
            // replacement from the old image or a saved one.
            const TBytes replacement = PatternImage(ImageSize, 9);
            const fs::path staged = image.parent_path() / "staged.gb";
            WriteBytes(staged, replacement);
            // The mode is set before the rename, so the image's path receives the new file already
            // read-only.
            fs::permissions(staged, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
            fs::rename(staged, image);
            return TPathState {TPathState::File, replacement};
        },
        "File access denied", true},
};

void PrintTo(const TBrokenImageCase& c, std::ostream* out) { *out << c.Name; }

class BrokenImageTest : public ActionFaultTest, public testing::WithParamInterface<TBrokenImageCase> {};

TEST_P(BrokenImageTest, SaveAfterTheImageChangedReportsAndTouchesNothing)
{
    const TBrokenImageCase& c = GetParam();
    // A subfolder of its own, because some cases remove the image's parent and the closing check
    // still needs Folder.
    const fs::path roms = Folder / "roms";
    fs::create_directory(roms);
    // Set explicitly so that the umask has no say: the unprivileged child must be able to pass
    // through this folder to reach the image.
    fs::permissions(roms, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
    const fs::path image = roms / "image.gb";
    WriteBytes(image, PatternImage(ImageSize, 1));
    View.Team = 2;
    ASSERT_EQ(Load(image), "no error");
    View.Fields = TypedFields(123);

    const TPathState expected = c.Break(image);

    // Run in a child when the save must meet the file modes as nobody.
    const auto attempt = [&] {
        const int descriptorsBefore = OpenDescriptorCount();
        const std::string error = ErrorOf([&] { Actions.SaveCurrentButtonClick(); });
        return error + "\nleaked=" + std::to_string(OpenDescriptorCount() - descriptorsBefore)
            + "\nfields=" + Joined(View.Fields);
    };
    // Both ways yield the same report text, so one expectation serves the child and the direct
    // call.
    const std::string report = c.Unprivileged ? ReportFromChild(attempt, true) : attempt();
    EXPECT_EQ(report, c.Message + std::string("\nleaked=0\nfields=") + Joined(TypedFields(123)));

    const TPathState after = StateOf(image);
    EXPECT_EQ(after.Kind, expected.Kind) << "the save created or removed something";
    EXPECT_TRUE(after.Content == expected.Content) << "the file at the image's path changed";
    EXPECT_EQ(Actions.RomFileName(), image.string());

    ExpectActionsStillWork();
}

INSTANTIATE_TEST_SUITE_P(BetweenLoadAndSave, BrokenImageTest, testing::ValuesIn(BrokenImageCases),
    [](const auto& info) { return std::string(info.param.Name); });

// The stand-in window, counting how often the save looks at a field.
class TFieldCountingView : public TFakeView {
public:
    std::string FieldText(int number) const override
    {
        // The save reads through a const method, so the counter has to be mutable.
        ++FieldReads;
        return TFakeView::FieldText(number);
    }

    mutable int FieldReads = 0;
};

// A save with a field that does not convert, into an image that can or
// cannot be positioned: the file's failure comes first, and nothing is written.
struct TSaveOrderCase {
    const char* Name;
    bool Pipe;
    const char* Message;
    int FieldReads;
};

constexpr int UnconvertibleFieldNumber = 7;

const TSaveOrderCase SaveOrderCases[] = {
    {"pipe_cannot_be_positioned", true, "I/O error 29", UnconvertibleFieldNumber}, // ESPIPE
    {"regular_image", false, "'1.5' is not a valid integer value", UnconvertibleFieldNumber},
};

void PrintTo(const TSaveOrderCase& c, std::ostream* out) { *out << c.Name; }

class SaveOrderTest : public TTempFolderTest, public testing::WithParamInterface<TSaveOrderCase> {};

TEST_P(SaveOrderTest, PositioningComesBeforeAnyField)
{
    static_assert(ESPIPE == 29);
    const TSaveOrderCase& c = GetParam();
    // Declared before the actions that refer to it, and used in place of the fixture's view
    // because this one counts reads.
    TFieldCountingView view;
    TEditorActions actions {view};
    const fs::path path = Folder / "image.gb";
    const TBytes image = PatternImage(ImageSize, 8);
    WriteBytes(path, image);
    view.DialogAnswer = path.string();
    view.Team = 2;
    ASSERT_EQ(ErrorOf([&] { actions.LoadRomButtonClick(); }), "no error");

    // A reader keeps the pipe open, so opening it for writing succeeds.
    int reader = -1;
    // The swap comes after the load, which needs a regular image to succeed.
    if (c.Pipe) {
        fs::remove(path);
        ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
        // Without O_NONBLOCK, opening the reading end would wait for a writer that does not exist
        // yet.
        reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(reader, 0);
    }
    view.Fields = TypedFields(30);
    // Field numbers start at 1 and the array at 0, so field 7 is element 6.
    view.Fields[UnconvertibleFieldNumber - 1] = "1.5";
    // Cleared after the load, so that only the save's reads are counted.
    view.FieldReads = 0;
    // The reader is already open here and still open at the second count, so it cancels out.
    const int descriptorsBefore = OpenDescriptorCount();

    EXPECT_EQ(ErrorOf([&] { actions.SaveCurrentButtonClick(); }), c.Message);
    EXPECT_EQ(view.FieldReads, c.FieldReads) << "fields looked at";
    EXPECT_EQ(OpenDescriptorCount(), descriptorsBefore) << "a descriptor was left open";
    if (c.Pipe) {
        // A written byte would make the read return 1, and a writing end left open would make it
        // return -1, so 0 rules out both.
        char byte = 0;
        // With the editor's end closed, an empty pipe reads as its end.
        EXPECT_EQ(::read(reader, &byte, 1), 0) << "something was written into the pipe";
        ::close(reader);
    } else {
        EXPECT_TRUE(ReadBytes(path) == image) << "the image changed";
    }
}

INSTANTIATE_TEST_SUITE_P(UnconvertibleField, SaveOrderTest, testing::ValuesIn(SaveOrderCases),
    [](const auto& info) { return std::string(info.param.Name); });

} // namespace
} // namespace faults
