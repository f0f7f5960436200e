#pragma once

#include <string>
#include <vector>

enum class TAction { Load, Save };

// Chooses `romPath` through "Load Rom" (one untimed load), then runs `count`
// loads (LoadCurrentTeam) or saves (SaveCurrentButtonClick) through
// TEditorActions, cycling through the teams. The window is a stand-in
// without Qt whose LoadTeamPicture does nothing, so only the ROM image's file
// work is measured. Returns the time of each action in nanoseconds.
std::vector<double> RunActions(TAction action, const std::string& romPath, int count);
