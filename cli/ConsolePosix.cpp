#include "cli/Console.h"

#include <csignal>

int main(int argc, char** argv)
{
    // A write beyond the file size limit then fails with its error, which is
    // reported, and the temporary file is removed, instead of a silent death.
    std::signal(SIGXFSZ, SIG_IGN);
    return StatsMain({argv, argv + argc});
}
