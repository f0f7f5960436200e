#pragma once

#include <string>
#include <vector>

// The program proper, called by each system's own entry point with the
// command line in UTF-8; standard output and error pass its bytes unchanged
// (CSV keeps its CRLF line ends). Returns the exit status.
int StatsMain(std::vector<std::string> arguments);
