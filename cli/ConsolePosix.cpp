#include "cli/Console.h"

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    // A write beyond the file size limit then fails with its error, which is
    // reported, and the temporary file is removed, instead of a silent death.
    std::signal(SIGXFSZ, SIG_IGN);
    // A closed standard descriptor would be taken by the first file opened,
    // and a result meant for standard output written into an image. Opened
    // for reading only, it fails each write as a closed one does.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd)
        if (::fcntl(fd, F_GETFD) < 0 && ::open("/dev/null", O_RDONLY) != fd)
            return 1;
    return StatsMain({argv, argv + argc});
}
