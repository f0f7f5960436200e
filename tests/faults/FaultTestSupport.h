#pragma once

#include "TEditorActions.h"
#include "TEditorError.h"
#include "TEditorView.h"
#include "TeamTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <optional>
#include <sys/prctl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace faults {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;
using FieldTexts = std::array<std::string, StatFieldCount>;

inline constexpr std::array<const char*, TeamCount> TeamNames = {
    "Nekketsu", "Hanazono", "Reihou", "Rengou", "Oklahoma",
};

// The window as the actions see it, with every call recorded.
class TFakeView : public TEditorView {
public:
    std::string FieldText(int number) const override { return Fields.at(Slot(number)); }
    void SetFieldText(int number, const std::string& text) override { Fields.at(Slot(number)) = text; }
    void SetFieldEnabled(int number, bool enabled) override { FieldEnabled.at(Slot(number)) = enabled; }

    int TeamIndex() const override { return Team; }
    std::string TeamText() const override { return TeamNames.at(static_cast<std::size_t>(Team)); }
    void SetTeamSelectEnabled(bool enabled) override { TeamSelectEnabled = enabled; }
    void SetSaveCurrentEnabled(bool enabled) override { SaveCurrentEnabled = enabled; }

    void LoadTeamPicture(const std::string& path) override
    {
        PicturePath = path;
        ++PictureLoads;
    }

    bool RunOpenRomDialog(std::string& path) override
    {
        if (!DialogAnswer)
            return false;
        path = *DialogAnswer;
        return true;
    }

    std::string ProgramDirectory() const override { return "/opt/tarnwick/"; }

    FieldTexts Fields {};
    std::array<bool, StatFieldCount> FieldEnabled {};
    int Team = 0;
    bool TeamSelectEnabled = false;
    bool SaveCurrentEnabled = false;
    std::string PicturePath;
    int PictureLoads = 0;
    std::optional<std::string> DialogAnswer;

private:
    static std::size_t Slot(int number)
    {
        if (number < 1 || number > StatFieldCount)
            throw std::out_of_range("no field " + std::to_string(number));
        return static_cast<std::size_t>(number - 1);
    }
};

inline int OpenDescriptorCount()
{
    int count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

// Byte i of a test image; distinct enough that a misplaced byte shows.
inline Bytes PatternImage(std::size_t size, unsigned salt = 0)
{
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>((i * 7 + i / 253 + salt * 31 + 1) & 0xFF);
    return bytes;
}

inline void WriteBytes(const fs::path& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

inline Bytes ReadBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The field texts a load of `image` shows for `team`.
inline FieldTexts ExpectedFields(const Bytes& image, int team)
{
    FieldTexts texts;
    const auto offset = static_cast<std::size_t>(TeamOffset(team));
    for (std::size_t k = 0; k < RecordSize; ++k)
        texts[k] = std::to_string(image.at(offset + k));
    return texts;
}

inline std::string ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const TEditorError& error) {
        return error.what();
    } catch (const std::exception& error) {
        return std::string("unexpected exception: ") + error.what();
    }
    return "no error";
}

// Runs `body` in a forked child and returns what it reported. With
// `unprivileged`, a root child becomes nobody first, since root ignores modes.
// The child never returns into the test runner.
inline std::string ReportFromChild(const std::function<std::string()>& body, bool unprivileged = false)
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
        _exit(0);
    }
    close(channel[1]);
    std::string report;
    char buffer[512];
    ssize_t count;
    while ((count = read(channel[0], buffer, sizeof buffer)) > 0)
        report.append(buffer, static_cast<std::size_t>(count));
    close(channel[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += " [child ended abnormally, status " + std::to_string(status) + "]";
    return report;
}

// A folder of its own per test, readable by the unprivileged user.
class TTempFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/tarnwick-faults-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        Folder = pattern;
        fs::permissions(Folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                | fs::perms::others_read | fs::perms::others_exec);
    }

    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(Folder, ignored);
    }

    fs::path Folder;
};

} // namespace faults
