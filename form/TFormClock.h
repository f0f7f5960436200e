#pragma once

#include <chrono>
#include <functional>

// The time the controls' rules go by. Front ends keep the default; tests
// hand in a clock they move themselves.
using TFormClock = std::function<std::chrono::steady_clock::time_point()>;

inline TFormClock SteadyFormClock()
{
    return [] { return std::chrono::steady_clock::now(); };
}
