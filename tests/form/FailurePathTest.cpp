/*
 * Runs handlers that throw different things through RunEventHandler and records the boxes it asks
 * to show. Each failure must give exactly one box, with the form's caption and the expected text,
 * while a handler that throws nothing gives none. The room type passed to RunEventHandler counts
 * its live objects, which shows whether the box appears within the room's lifetime.
 */
#include "form/FailurePath.h"

#include "form/TMainFormLayout.h"
#include "error/TEditorError.h"
#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <new>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace std::string_literals;

namespace {

enum class TThrown { Nothing, EditorError, EditorErrorWithNul, OtherError, OutOfMemory, Number, OwnType };

struct TFailureCase {
    const char* Name;
    TThrown Thrown;
    // The box's text; none for no box.
    std::optional<std::string> Shown;
};

void PrintTo(const TFailureCase& c, std::ostream* out) { *out << c.Name; }

// Has no standard base, so a handler for std::exception does not catch it.
struct TNotAnException {};

[[noreturn]] void Throw(TThrown thrown)
{
    switch (thrown) {
    case TThrown::EditorError: throw TEditorError("File not found");
    // The s suffix keeps the length, so the text goes on past the NUL; a plain literal would end
    // after '12.
    case TThrown::EditorErrorWithNul: throw TEditorError("'12\0ab' is not a valid integer value"s);
    case TThrown::OtherError: throw std::out_of_range("vector::_M_range_check");
    case TThrown::OutOfMemory: throw std::bad_alloc();
    case TThrown::Number: throw 42;
    case TThrown::OwnType:
    case TThrown::Nothing: break;
    }
    // OwnType leaves the switch to arrive here. Nothing would too, so the caller must test for it
    // before calling.
    throw TNotAnException();
}

const TFailureCase FailureCases[] = {
    {"nothing thrown shows no box", TThrown::Nothing, std::nullopt},
    {"editor error shows its message", TThrown::EditorError, "File not found."},
    {"editor error goes on past a NUL", TThrown::EditorErrorWithNul, "'12\0ab' is not a valid integer value."s},
    {"other standard error shows what", TThrown::OtherError, "vector::_M_range_check."},
    {"no memory", TThrown::OutOfMemory, "Out of memory."},
    {"a thrown number is unknown", TThrown::Number, "Unknown error."},
    {"a type of no standard base is unknown", TThrown::OwnType, "Unknown error."},
};

// Counts the rooms alive, to see that the box is shown inside one.
int RoomsAlive = 0;

struct TCountedRoom {
    TCountedRoom() { ++RoomsAlive; }
    ~TCountedRoom() { --RoomsAlive; }
};

class FailurePathTest : public testing::TestWithParam<TFailureCase> {};

TEST_P(FailurePathTest, EveryFailureReachesOneBoxUnderTheTitle)
{
    const TFailureCase& c = GetParam();
    std::vector<TErrorBoxContent> shown;
    // Noted at the moment of showing: 1 means the room was built and not yet destroyed, while the
    // check after the run wants 0.
    std::vector<int> roomsWhileShown;
    bool ran = false;
    RunEventHandler<TCountedRoom>(
        [&] {
            ran = true;
            if (c.Thrown != TThrown::Nothing)
                Throw(c.Thrown);
        },
        [&](const TErrorBoxContent& box) {
            shown.push_back(box);
            roomsWhileShown.push_back(RoomsAlive);
        });

    EXPECT_TRUE(ran);
    EXPECT_EQ(RoomsAlive, 0);
    // An empty Shown ends the test here, before the first box is looked at.
    if (!c.Shown) {
        EXPECT_TRUE(shown.empty());
        return;
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, *c.Shown);
    EXPECT_EQ(shown[0].Caption, MainFormWindow.Caption);
    EXPECT_EQ(roomsWhileShown[0], 1);
}

INSTANTIATE_TEST_SUITE_P(Failures, FailurePathTest, testing::ValuesIn(FailureCases), TCaseNamer());

TEST(ErrorBoxForTest, TakesTheTitleAndTheTextRule)
{
    // The message goes in without a full stop and comes out with one.
    const TErrorBoxContent box = ErrorBoxFor("Stream read error");
    EXPECT_EQ(box.Caption, "Tarnwick Editor");
    EXPECT_EQ(box.Text, "Stream read error.");
}

} // namespace
