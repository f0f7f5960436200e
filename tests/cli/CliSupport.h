#pragma once

#include "tests/support/FileBytes.h"
#include "tests/support/PathText.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

// Table rows show in the test output by their name.
template <typename TCase>
    requires requires(const TCase& row) { row.Name; }
void PrintTo(const TCase& row, std::ostream* out)
{
    *out << row.Name;
}

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

// For EXPECT_PRED2, which shows both texts when they fail.
inline bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}
inline bool StartsWith(const std::string& text, const std::string& start)
{
    return text.starts_with(start);
}
inline bool EndsWith(const std::string& text, const std::string& end)
{
    return text.ends_with(end);
}

inline TBytes Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// How the child is started (Linux only; Windows runs it as it is).
struct TRunLimits {
    // A root runner's child becomes nobody first, since root ignores file modes.
    bool Unprivileged = false;
    std::uint64_t AddressSpace = 0; // bytes, as ulimit -v; 0: none
    std::uint64_t FileSize = 0;     // bytes, as ulimit -f; 0: none
    // A descriptor (a pipe's end, say) that standard output goes to instead
    // of TRun::Out; -1: none.
    int Output = -1;
    // Standard output closed (Linux only).
    bool NoOutput = false;
    // A file of the folder that standard output is appended to instead of
    // TRun::Out, as a shell's >> does (on Windows too).
    std::string AppendOutputTo;
};

// Runs tarnwick-stats in a temporary folder of its own, as a user would.
class TCliTest : public TTempFolderTest {
protected:
    TRun Run(const std::vector<std::string>& arguments, bool unprivileged = false)
    {
        TRunLimits limits;
        limits.Unprivileged = unprivileged;
        return Run(arguments, limits);
    }
    TRun Run(const std::vector<std::string>& arguments, const TRunLimits& limits)
    {
        return Finish(Begin(arguments, limits, ""));
    }

    // A run under way, its output in files named after `tag`; several may
    // run at once.
    struct TChild {
#ifdef _WIN32
        HANDLE Process = nullptr;
#else
        pid_t Process = -1;
#endif
        std::string Tag;
    };
    TChild Begin(const std::vector<std::string>& arguments, const TRunLimits& limits, const std::string& tag)
    {
        TChild child;
        child.Tag = tag;
        child.Process = Start(arguments, limits, ".out" + tag, ".err" + tag);
        return child;
    }
    TRun Finish(const TChild& child)
    {
        TRun run;
        run.Status = Wait(child.Process);
        if (std::filesystem::exists(Folder / (".out" + child.Tag)))
            run.Out = Text(".out" + child.Tag);
        run.Err = Text(".err" + child.Tag);
        std::filesystem::remove(Folder / (".out" + child.Tag));
        std::filesystem::remove(Folder / (".err" + child.Tag));
        return run;
    }

    void Write(const std::string& name, const TBytes& bytes) { WriteBytes(Folder / name, bytes); }
    void WriteText(const std::string& name, std::string_view text) { Write(name, Bytes(text)); }

    TBytes Read(const std::string& name) { return ReadBytes(Folder / name); }
    std::string Text(const std::string& name)
    {
        const TBytes bytes = Read(name);
        return {bytes.begin(), bytes.end()};
    }

private:
#ifdef _WIN32
    // Quoted as the C runtime splits a command line: backslashes double
    // only before a quote.
    static std::wstring Quoted(const std::wstring& argument)
    {
        std::wstring quoted = L"\"";
        std::size_t backslashes = 0;
        for (const wchar_t c : argument) {
            if (c == L'\\') {
                ++backslashes;
                continue;
            }
            quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
            backslashes = 0;
            quoted += c;
        }
        quoted.append(2 * backslashes, L'\\');
        return quoted + L"\"";
    }

    // The program beside the tests' own build folder.
    static std::filesystem::path Program()
    {
        wchar_t self[MAX_PATH];
        ::GetModuleFileNameW(nullptr, self, MAX_PATH);
        return std::filesystem::path(self).parent_path() / TARNWICK_STATS_FROM_TESTS;
    }

    HANDLE Start(const std::vector<std::string>& arguments, const TRunLimits& limits, const std::string& outName,
        const std::string& errName)
    {
        const std::wstring program = Program().wstring();
        std::wstring commandLine = Quoted(program);
        for (const auto& argument : arguments)
            commandLine += L" " + Quoted(PathFromText(argument).wstring());
        SECURITY_ATTRIBUTES inherited {sizeof inherited, nullptr, TRUE};
        const HANDLE out = limits.AppendOutputTo.empty()
            ? ::CreateFileW((Folder / outName).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited, CREATE_ALWAYS,
                  FILE_ATTRIBUTE_NORMAL, nullptr)
            : ::CreateFileW((Folder / limits.AppendOutputTo).wstring().c_str(), FILE_APPEND_DATA,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherited, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        const HANDLE err = ::CreateFileW((Folder / errName).wstring().c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherited,
            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        STARTUPINFOW startup {};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = out;
        startup.hStdError = err;
        PROCESS_INFORMATION process {};
        // Under a busy Wine a process start now and then fails at once; that
        // says nothing of the program under test, so it is tried again.
        bool started = false;
        for (int tries = 0; !started && tries < 5; ++tries) {
            if (tries > 0)
                ::Sleep(100);
            started = out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE
                && ::CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                    Folder.wstring().c_str(), &startup, &process);
        }
        ::CloseHandle(out);
        ::CloseHandle(err);
        if (!started)
            return nullptr;
        ::CloseHandle(process.hThread);
        return process.hProcess;
    }

    static int Wait(HANDLE process)
    {
        DWORD status = static_cast<DWORD>(-1);
        if (process) {
            ::WaitForSingleObject(process, INFINITE);
            ::GetExitCodeProcess(process, &status);
            ::CloseHandle(process);
        }
        return static_cast<int>(status);
    }
#else
    pid_t Start(const std::vector<std::string>& arguments, const TRunLimits& limits, const std::string& outName,
        const std::string& errName)
    {
        const std::string outPath = (Folder / outName).string();
        const std::string errPath = (Folder / errName).string();
        const pid_t child = fork();
        if (child == 0) {
            const int out = limits.AppendOutputTo.empty() ? open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600)
                                                          : open((Folder / limits.AppendOutputTo).c_str(), O_WRONLY | O_APPEND);
            const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || dup2(limits.Output >= 0 ? limits.Output : out, 1) < 0 || dup2(err, 2) < 0
                || chdir(Folder.c_str()) != 0)
                _exit(127);
            if (limits.NoOutput)
                close(1);
            // Opened while the build tree can still be reached: nobody may be
            // unable to enter the folder the checkout lives in.
            const int program = open(TARNWICK_STATS, O_RDONLY | O_CLOEXEC);
            if (program < 0)
                _exit(127);
            if (limits.Unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(127);
            const auto limit = [](int resource, std::uint64_t bytes) {
                const rlimit value {static_cast<rlim_t>(bytes), static_cast<rlim_t>(bytes)};
                return bytes == 0 || setrlimit(resource, &value) == 0;
            };
            if (!limit(RLIMIT_AS, limits.AddressSpace) || !limit(RLIMIT_FSIZE, limits.FileSize))
                _exit(127);
            std::vector<char*> argv {const_cast<char*>(TARNWICK_STATS)};
            for (const auto& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            fexecve(program, argv.data(), environ);
            _exit(127);
        }
        return child;
    }

    static int Wait(pid_t child)
    {
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return -1;
        return WEXITSTATUS(status);
    }
#endif

protected:
    // Every name in the folder, to show that no temporary file is left.
    std::vector<std::string> Listing()
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
};
