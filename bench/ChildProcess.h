#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

// One finished run of another program.
struct TChildRun {
    std::int64_t StartNs = 0; // CLOCK_MONOTONIC just before it was spawned
    std::string Output;       // its standard output and error together
    int ExitCode = -1;        // -1 when it ended by a signal or was killed
    bool TimedOut = false;
};

std::int64_t MonotonicNs();

// Runs argv (argv[0] looked up in PATH, by QProcess) in `folder` with the current
// environment, where each "NAME=value" of `environment` is added or replaces
// NAME; killed once `limit` has passed. Throws std::runtime_error when it
// cannot be started.
TChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
    const std::string& folder, std::chrono::milliseconds limit);
