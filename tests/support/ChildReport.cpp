/*
 * Runs a test body in a forked process and carries its text back through a pipe. The child writes
 * the report and exits at once; the parent reads until the pipe ends, then collects the exit
 * status, so an abnormal end shows up in the returned text.
 */
#include "tests/support/ChildReport.h"

#include <grp.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

std::string ReportFromChild(const std::function<std::string()>& body, bool unprivileged)
{
    int channel[2];
    if (pipe(channel) != 0)
        return "pipe failed";
    const pid_t child = fork();
    if (child < 0) {
        close(channel[0]);
        close(channel[1]);
        return "fork failed";
    }
    if (child == 0) {
        close(channel[0]);
        std::string report;
        try {
            // Groups go before the user, because a process that has given up root may no longer
            // change them.
            if (unprivileged && geteuid() == 0
                && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0 || geteuid() == 0))
                report = "could not drop privileges";
            else {
                // Keeps /proc/self/fd listable after the change of user.
                prctl(PR_SET_DUMPABLE, 1);
                report = body();
            }
        } catch (...) {
            report = "child threw";
        }
        const char* next = report.data();
        std::size_t left = report.size();
        while (left > 0) {
            const ssize_t written = write(channel[1], next, left);
            if (written <= 0)
                break;
            next += written;
            left -= static_cast<std::size_t>(written);
        }
        // Leaves without running the exit handlers and stream buffers copied from the parent.
        _exit(0);
    }
    // While the parent held this end open, the read loop below would never see the end of the
    // pipe.
    close(channel[1]);
    std::string report;
    char buffer[512];
    ssize_t count;
    while ((count = read(channel[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<std::size_t>(count));
    close(channel[0]);
    int status = 0;
    // Waiting comes after reading: a child whose report overfills the pipe blocks until someone
    // reads it.
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += " [child ended abnormally, status " + std::to_string(status) + "]";
    return report;
}
