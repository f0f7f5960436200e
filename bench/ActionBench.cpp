/*
 * Times team loads and saves without a window. TBenchView keeps the field texts in memory and
 * answers the file dialog with a fixed path, so the real TEditorActions runs against it.
 * RunActions first chooses the ROM, then sets the view's team before each action and reads the
 * clock directly around the call.
 */
#include "bench/ActionBench.h"

#include "bench/ChildProcess.h"
#include "stats/TEditorActions.h"
#include "stats/TEditorView.h"
#include "stats/TeamTable.h"

#include <array>

namespace {


class TBenchView : public TEditorView {
public:
    explicit TBenchView(std::string romPath) : RomPath(std::move(romPath)) {}

    int Team = 0;

    std::string FieldText(int number) const override { return Fields[Slot(number)]; }
    void SetFieldText(int number, const std::string& text) override { Fields[Slot(number)] = text; }
    void SetFieldEnabled(int, bool) override {}
    int TeamIndex() const override { return Team; }
    std::string TeamText() const override { return std::string(TeamNames[static_cast<std::size_t>(Team)]); }
    void SetTeamSelectEnabled(bool) override {}
    void SetSaveCurrentEnabled(bool) override {}
    void LoadTeamPicture(const std::string&) override {}
    bool RunOpenRomDialog(std::string& path) override
    {
        path = RomPath;
        return true;
    }
    void SetOpenRomDialogPath(const std::string&) override {}
    std::string ProgramDirectory() const override { return "/nonexistent/"; }

private:
    // Field numbers start at 1 and must stay within 1..RecordSize: field 1 is slot 0, and the last
    // field is slot RecordSize - 1.
    static std::size_t Slot(int number) { return static_cast<std::size_t>(number - 1); }

    std::string RomPath;
    std::array<std::string, RecordSize> Fields;
};

} // namespace

std::vector<double> RunActions(TAction action, const std::string& romPath, int count)
{
    TBenchView view(romPath);
    TEditorActions actions(view);
    actions.LoadRomButtonClick();

    std::vector<double> times;
    times.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Set before the clock is read, so the switch itself is not timed. With five teams,
        // actions 0 to 6 use teams 0, 1, 2, 3, 4, 0, 1.
        view.Team = i % TeamCount;
        const std::int64_t start = MonotonicNs();
        if (action == TAction::Load)
            actions.LoadCurrentTeam();
        else
            actions.SaveCurrentButtonClick();
        times.push_back(static_cast<double>(MonotonicNs() - start));
    }
    return times;
}
