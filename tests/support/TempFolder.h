#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <vector>
#else
#include <cerrno>
#endif

// Paths as the editor's core takes them: UTF-8 on every system. (On Windows
// a std::filesystem::path takes a std::string in the ANSI code page.)
inline std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path PathFromText(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// Open files of this process, to show that none is left behind.
inline int OpenDescriptorCount()
{
#ifdef _WIN32
    // Windows' own handle table, as the system lists it for every process;
    // only file handles count, since the system opens other kinds as it likes.
    struct TEntry {
        ULONG ProcessId;
        UCHAR ObjectType;
        UCHAR Flags;
        USHORT Handle;
        PVOID Object;
        ACCESS_MASK Access;
    };
    struct TTable {
        ULONG Count;
        TEntry Entries[1];
    };
    const auto table = [] {
        constexpr auto SystemHandleInformation = static_cast<SYSTEM_INFORMATION_CLASS>(16);
        constexpr NTSTATUS LengthMismatch = static_cast<NTSTATUS>(0xC0000004L);
        std::vector<unsigned char> buffer(1 << 20);
        for (;;) {
            ULONG needed = 0;
            const NTSTATUS status = NtQuerySystemInformation(
                SystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()), &needed);
            if (status != LengthMismatch) {
                if (status != 0)
                    buffer.clear();
                return buffer;
            }
            buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed));
        }
    };
    const auto entries = [](const std::vector<unsigned char>& buffer) {
        const auto* listed = reinterpret_cast<const TTable*>(buffer.data());
        return std::span<const TEntry>(listed->Entries, buffer.empty() ? 0 : listed->Count);
    };
    // The type number of a file handle, learnt from one of our own.
    static const int fileType = [&] {
        wchar_t self[MAX_PATH];
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const HANDLE probe = CreateFileW(self, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        int type = -1;
        const auto buffer = table();
        for (const TEntry& entry : entries(buffer))
            if (entry.ProcessId == GetCurrentProcessId() && entry.Handle == reinterpret_cast<std::uintptr_t>(probe))
                type = entry.ObjectType;
        CloseHandle(probe);
        return type;
    }();
    const auto buffer = table();
    if (buffer.empty() || fileType < 0)
        return -1;
    int count = 0;
    for (const TEntry& entry : entries(buffer))
        count += entry.ProcessId == GetCurrentProcessId() && entry.ObjectType == fileType;
    return count;
#else
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
#endif
}

// A new empty folder under the system's temp folder, named prefix + something unique.
inline std::filesystem::path MakeTempFolder(const std::string& prefix)
{
    namespace fs = std::filesystem;
#ifdef _WIN32
    std::random_device random;
    for (;;) {
        const fs::path folder = fs::temp_directory_path() / (prefix + std::to_string(random()));
        if (fs::create_directory(folder))
            return folder;
    }
#else
    std::string pattern = (fs::temp_directory_path() / (prefix + "XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    return pattern;
#endif
}

// A folder of its own for each test, removed with everything in it.
class TTempDir {
public:
    TTempDir() : Path(MakeTempFolder("tarnwick-bitmap-")) {}
    TTempDir(const TTempDir&) = delete;
    TTempDir& operator=(const TTempDir&) = delete;
    ~TTempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(Path, ignored);
    }

    std::filesystem::path Path;
};

// A folder of its own per test, readable by the unprivileged user that
// access tests switch to (see ChildReport.h).
class TTempFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        Folder = MakeTempFolder("tarnwick-test-");
#ifndef _WIN32
        namespace fs = std::filesystem;
        fs::permissions(Folder, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
                | fs::perms::others_read | fs::perms::others_exec);
#endif
    }

    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(Folder, ignored);
    }

    std::filesystem::path Folder;
};
