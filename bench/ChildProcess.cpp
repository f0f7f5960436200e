#include "ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

std::vector<std::string> MergedEnvironment(const std::vector<std::string>& overrides)
{
    std::vector<std::string> merged;
    for (char** entry = environ; *entry; ++entry) {
        const std::string current = *entry;
        const std::string name = current.substr(0, current.find('='));
        bool replaced = false;
        for (const std::string& change : overrides)
            replaced = replaced || change.substr(0, change.find('=')) == name;
        if (!replaced)
            merged.push_back(current);
    }
    merged.insert(merged.end(), overrides.begin(), overrides.end());
    return merged;
}

std::vector<char*> CStrings(std::vector<std::string>& texts)
{
    std::vector<char*> pointers;
    for (std::string& text : texts)
        pointers.push_back(text.data());
    pointers.push_back(nullptr);
    return pointers;
}

} // namespace

std::int64_t MonotonicNs()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1'000'000'000LL + now.tv_nsec;
}

TChildRun RunChild(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
    const std::string& folder, std::chrono::milliseconds limit)
{
    std::vector<std::string> arguments = argv;
    std::vector<std::string> variables = MergedEnvironment(environment);
    std::vector<char*> argumentPointers = CStrings(arguments);
    std::vector<char*> variablePointers = CStrings(variables);

    int output[2];
    if (pipe2(output, O_CLOEXEC) != 0)
        throw std::runtime_error(std::string("pipe: ") + std::strerror(errno));
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());

    TChildRun run;
    pid_t pid = 0;
    run.StartNs = MonotonicNs();
    const int spawned = posix_spawnp(&pid, arguments[0].c_str(), &actions, nullptr, argumentPointers.data(),
        variablePointers.data());
    posix_spawn_file_actions_destroy(&actions);
    close(output[1]);
    if (spawned != 0) {
        close(output[0]);
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(spawned));
    }

    const std::int64_t deadline = run.StartNs + std::chrono::nanoseconds(limit).count();
    char buffer[4096];
    for (;;) {
        const std::int64_t left = deadline - MonotonicNs();
        pollfd readable {output[0], POLLIN, 0};
        const int ready = left <= 0 ? 0 : poll(&readable, 1, static_cast<int>(left / 1'000'000 + 1));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            run.TimedOut = true;
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t count = read(output[0], buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        run.Output.append(buffer, static_cast<std::size_t>(count));
    }
    close(output[0]);

    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    run.ExitCode = !run.TimedOut && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}
