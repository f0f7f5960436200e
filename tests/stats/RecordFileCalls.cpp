// One load and one save of team 2 in the image named on the command line,
// through the editor's actions, for record-file-calls.sh to count the system
// calls they make under strace. Exit status 0 when both succeed.
#include "stats/TEditorActions.h"
#include "tests/support/TFakeView.h"

#include "error/TEditorError.h"

#include <iostream>

int main(int argc, char* argv[])
{
    if (argc != 2) {
        std::cerr << "usage: record_file_calls IMAGE\n";
        return 2;
    }
    TFakeView view;
    view.Team = 2;
    view.DialogAnswer = argv[1];
    TEditorActions actions {view};
    try {
        actions.LoadRomButtonClick();
        actions.SaveCurrentButtonClick();
    } catch (const TEditorError& error) {
        std::cerr << error.Message() << "\n";
        return 1;
    }
    return 0;
}
