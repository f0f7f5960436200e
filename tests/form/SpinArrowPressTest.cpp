/*
 * Checks when a held or clicked spin arrow changes the field's number, on a clock that the tests
 * move by hand. The arrow rules decide whether a step is due and return it as a number; the
 * harness applies that step to the text, as a window would. NextTimer says how long to wait, Timer
 * is called when that time is up, and Release may add a last step. The table plays whole press
 * sequences through the harness, and the single tests call the rules directly for odd timing and
 * calls out of turn.
 */
#include "form/TSpinArrowPress.h"
#include "form/TSpinFieldRules.h"

#include "tests/support/CaseName.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using TArrow = TSpinArrowPress::TArrow;

namespace {

// A field's text, the arrow rules on a clock the test moves, and a timer
// that fires exactly when the rules ask for it, as a front end's would.
class TArrowHarness {
public:
    // Only the text varies between tests; the clock starts at one hour and the pointer off the
    // arrows.
    explicit TArrowHarness(std::string text) : Text(std::move(text)) {}

    void Press(TArrow arrow)
    {
        // The pointer is remembered because Release has to tell the rules which arrow it is over.
        Pointer = arrow;
        Rules.Press(arrow);
    }
    void Move(TArrow arrow)
    {
        Pointer = arrow;
        Rules.Move(arrow);
    }
    void Release() { Apply(Rules.Release(Pointer)); }

    void Wait(std::chrono::milliseconds span)
    {
        const auto until = Now + span;
        // Fires each timer due up to and including the end of the span, and asks again after each
        // one. For a press on 10, Wait(399) fires nothing as 400 is asked for; Wait(1) then
        // reaches 400 and steps to 11. The loop counts on a due Timer call moving the next time
        // on.
        for (auto next = Rules.NextTimer(); next && Now + *next <= until; next = Rules.NextTimer()) {
            Now += *next;
            Apply(Rules.Timer());
        }
        // Covers the rest of the span after the last timer, so that the next wait starts from the
        // right moment.
        Now = until;
    }

    std::chrono::steady_clock::time_point Now{std::chrono::hours(1)};
    // The lambda keeps a pointer to this harness and reads its Now, so the harness must stay where
    // it was built.
    TSpinArrowPress Rules{[this] { return Now; }};
    std::string Text;
    TArrow Pointer = TArrow::None;

private:
    // A step of 0 means nothing was due. The text is then left alone, so "abc" stays as typed
    // until a real step counts it as zero.
    void Apply(int step)
    {
        if (step != 0)
            Text = TSpinFieldRules::SteppedText(Text, step);
    }
};

// Expected is the text after the step; Msecs matters to Wait alone, and the other kinds take no
// time.
struct TStep {
    enum TKind { Wait, OffArrow, OntoOtherArrow, BackOnArrow, Release };
    TKind Kind;
    int Msecs;
    const char* Expected;
};

TStep wait(int msecs, const char* expected) { return {TStep::Wait, msecs, expected}; }
TStep off(const char* expected) { return {TStep::OffArrow, 0, expected}; }
TStep ontoOther(const char* expected) { return {TStep::OntoOtherArrow, 0, expected}; }
TStep back(const char* expected) { return {TStep::BackOnArrow, 0, expected}; }
TStep release(const char* expected) { return {TStep::Release, 0, expected}; }

struct TRepeatCase {
    const char* Name;
    TArrow Arrow;
    const char* Before;
    std::vector<TStep> Steps;
};

void PrintTo(const TRepeatCase& c, std::ostream* out) { *out << c.Name; }

// Traced for the long hold: 11 at 400 ms, 12 at 500, 13 at 600, 16 at 900, and the release adds
// one more for 17. Off the arrow the steps pause, but the first delay is not served again: after
// 1000 ms away, coming back and waiting 100 ms is enough for a step. At 0 and 255 the steps have
// no effect.
const TRepeatCase RepeatCases[] = {
    {"click shorter than the first delay", TArrow::Up, "10", {wait(399, "10"), release("11"), wait(1000, "11")}},
    {"hold steps at 400 ms then every 100 ms", TArrow::Up, "10",
     {wait(399, "10"), wait(1, "11"), wait(99, "11"), wait(1, "12"), wait(100, "13"), wait(300, "16"),
      release("17"), wait(1000, "17")}},
    {"pointer off the arrow pauses", TArrow::Up, "10",
     {wait(400, "11"), off("11"), wait(500, "11"), back("11"), wait(100, "12"), release("13")}},
    {"pointer on the other arrow pauses", TArrow::Up, "10",
     {wait(400, "11"), ontoOther("11"), wait(300, "11"), back("11"), release("12")}},
    {"release off the arrow adds nothing", TArrow::Up, "10",
     {wait(400, "11"), off("11"), release("11"), wait(500, "11")}},
    {"release on the other arrow adds nothing", TArrow::Down, "10", {ontoOther("10"), release("10")}},
    {"off before the first delay", TArrow::Up, "10",
     {off("10"), wait(1000, "10"), back("10"), wait(100, "11"), release("12")}},
    {"down arrow repeats down", TArrow::Down, "10", {wait(400, "9"), wait(100, "8"), release("7")}},
    {"repeat holds at the maximum", TArrow::Up, "254", {wait(400, "255"), wait(200, "255"), release("255")}},
    {"repeat holds at the minimum", TArrow::Down, "1", {wait(400, "0"), wait(200, "0"), release("0")}},
    {"text not a number counts as zero", TArrow::Up, "abc", {wait(400, "1"), release("2")}},
};

class SpinArrowRepeatTest : public testing::TestWithParam<TRepeatCase> {};

TEST_P(SpinArrowRepeatTest, StepsOnReleaseAndWhileHeld)
{
    const TRepeatCase& c = GetParam();
    // The arrow that was not pressed, for the steps that slide the pointer onto it.
    const TArrow other = c.Arrow == TArrow::Up ? TArrow::Down : TArrow::Up;
    TArrowHarness field(c.Before);
    field.Press(c.Arrow);
    // The first step comes from the timer or the release, not from the press.
    ASSERT_EQ(field.Text, c.Before) << "the press itself steps";
    for (std::size_t i = 0; i < c.Steps.size(); ++i) {
        const TStep& step = c.Steps[i];
        switch (step.Kind) {
        case TStep::Wait: field.Wait(std::chrono::milliseconds(step.Msecs)); break;
        case TStep::OffArrow: field.Move(TArrow::None); break;
        case TStep::OntoOtherArrow: field.Move(other); break;
        case TStep::BackOnArrow: field.Move(c.Arrow); break;
        case TStep::Release: field.Release(); break;
        }
        EXPECT_EQ(field.Text, step.Expected) << "after step " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Arrows, SpinArrowRepeatTest, testing::ValuesIn(RepeatCases), TCaseNamer());

TEST(SpinArrowPress, TimerRunsOnlyDuringAPress)
{
    TArrowHarness field("0");
    // No value means that no timer is wanted, so a front end can stop its own.
    EXPECT_EQ(field.Rules.NextTimer(), std::nullopt);
    EXPECT_EQ(field.Rules.Timer(), 0);
    // Pressing no arrow is refused and starts no timer.
    EXPECT_FALSE(field.Rules.Press(TArrow::None));
    EXPECT_EQ(field.Rules.NextTimer(), std::nullopt);

    EXPECT_TRUE(field.Rules.Press(TArrow::Up));
    EXPECT_EQ(field.Rules.NextTimer(), 400ms);
    field.Release();
    EXPECT_EQ(field.Rules.NextTimer(), std::nullopt);
    EXPECT_EQ(field.Rules.Release(TArrow::Up), 0) << "a second release steps again";
}

TEST(SpinArrowPress, SecondPressDuringAPressIsIgnored)
{
    TArrowHarness field("10");
    field.Press(TArrow::Up);
    field.Wait(250ms);
    EXPECT_FALSE(field.Rules.Press(TArrow::Down));
    EXPECT_EQ(field.Rules.Pressed(), TArrow::Up);
    // 250 of the first 400 ms have passed, so 150 remain; a restart would ask for 400 again.
    EXPECT_EQ(field.Rules.NextTimer(), 150ms) << "the repeat restarted";
}

TEST(SpinArrowPress, EarlyTimerStepsNothingAndAsksAgain)
{
    TArrowHarness field("10");
    field.Press(TArrow::Up);
    // Half a millisecond is left. The wait is rounded up to 1 ms, as rounding down to 0 would ask
    // for another timer at once.
    field.Now += 399ms + 500us;
    EXPECT_EQ(field.Rules.Timer(), 0);
    EXPECT_EQ(field.Rules.NextTimer(), 1ms);
}

TEST(SpinArrowPress, LateTimerStepsOnceAndKeepsTheInterval)
{
    TArrowHarness field("10");
    field.Press(TArrow::Up);
    // By 1000 ms an exact timer would have stepped seven times, at 400, 500 and so on; a late one
    // gives a single step and drops the rest.
    field.Now += 1000ms;
    EXPECT_EQ(field.Rules.Timer(), 1);
    EXPECT_EQ(field.Rules.Timer(), 0) << "lost steps come in a burst";
    EXPECT_EQ(field.Rules.NextTimer(), 100ms);
}

TEST(SpinArrowPress, CancelEndsThePressWithoutAStep)
{
    TArrowHarness field("10");
    field.Press(TArrow::Down);
    field.Rules.Cancel();
    // The pointer is still over the arrow, so a step here could come only from a press that Cancel
    // failed to end.
    field.Release();
    field.Wait(1000ms);
    EXPECT_EQ(field.Text, "10");
    EXPECT_EQ(field.Rules.Pressed(), TArrow::None);
}

TEST(SpinArrowPress, OnlyThePressedArrowUnderThePointerIsDrawnDown)
{
    TArrowHarness field("10");
    EXPECT_FALSE(field.Rules.IsDown(TArrow::Up));
    field.Press(TArrow::Up);
    EXPECT_TRUE(field.Rules.IsDown(TArrow::Up));
    EXPECT_FALSE(field.Rules.IsDown(TArrow::Down));
    // Sliding onto the other arrow raises the pressed one without pushing the other down; moving
    // back pushes the first down again.
    field.Move(TArrow::Down);
    EXPECT_FALSE(field.Rules.IsDown(TArrow::Up));
    EXPECT_FALSE(field.Rules.IsDown(TArrow::Down));
    field.Move(TArrow::Up);
    EXPECT_TRUE(field.Rules.IsDown(TArrow::Up));
}

TEST(SpinArrowPress, MoveWithoutAPressDoesNothing)
{
    TArrowHarness field("10");
    field.Move(TArrow::Up);
    EXPECT_FALSE(field.Rules.IsDown(TArrow::Up));
    // With no press under way, a release over an arrow is not a click.
    EXPECT_EQ(field.Rules.Release(TArrow::Up), 0);
}

} // namespace
