#pragma once

#include "TempFolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using TBytes = std::vector<std::uint8_t>;

struct TRun {
    int Status = -1;
    std::string Out;
    std::string Err;
};

inline TBytes Bytes(std::string_view text)
{
    return {text.begin(), text.end()};
}

// Runs tarnwick-stats in a temporary folder of its own, as a user would.
class TCliTest : public TTempFolderTest {
protected:
    // With `unprivileged`, a root runner's child becomes nobody first, since
    // root ignores file modes.
    TRun Run(const std::vector<std::string>& arguments, bool unprivileged = false)
    {
        const std::string outName = (Folder / ".out").string();
        const std::string errName = (Folder / ".err").string();
        const pid_t child = fork();
        if (child == 0) {
            const int out = open(outName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            const int err = open(errName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0 || chdir(Folder.c_str()) != 0)
                _exit(127);
            if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0))
                _exit(127);
            std::vector<char*> argv {const_cast<char*>(TARNWICK_STATS)};
            for (const auto& argument : arguments)
                argv.push_back(const_cast<char*>(argument.c_str()));
            argv.push_back(nullptr);
            execv(TARNWICK_STATS, argv.data());
            _exit(127);
        }
        TRun run;
        int status = 0;
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
            return run;
        run.Status = WEXITSTATUS(status);
        run.Out = Text(".out");
        run.Err = Text(".err");
        std::filesystem::remove(outName);
        std::filesystem::remove(errName);
        return run;
    }

    void Write(const std::string& name, const TBytes& bytes)
    {
        std::ofstream file(Folder / name, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        ASSERT_TRUE(file.good());
    }
    void WriteText(const std::string& name, std::string_view text) { Write(name, Bytes(text)); }

    TBytes Read(const std::string& name)
    {
        std::ifstream file(Folder / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    }
    std::string Text(const std::string& name)
    {
        const TBytes bytes = Read(name);
        return {bytes.begin(), bytes.end()};
    }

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
