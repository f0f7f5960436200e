#pragma once

#include <functional>
#include <string>

// Runs `body` in a forked child and returns what it reported. With
// `unprivileged`, a root child becomes nobody first, since root ignores modes.
// The child never returns into the test runner.
std::string ReportFromChild(const std::function<std::string()>& body, bool unprivileged = false);
