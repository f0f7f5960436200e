/*
 * Counts what this process holds open, so that a test can compare the number before and after an
 * action. On Windows it filters the system-wide handle table by process and by the type number
 * learnt from a probe file; elsewhere it lists /proc/self/fd.
 */
#include "tests/support/DescriptorCount.h"

#include <filesystem>

#ifdef _WIN32
#include <windows.h>
#include <winternl.h>

#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

namespace {

// One row of Windows' handle table, as the system lists it for every process.
struct THandleEntry {
    ULONG ProcessId;
    UCHAR ObjectType;
    UCHAR Flags;
    USHORT Handle;
    PVOID Object;
    ACCESS_MASK Access;
};

// Entries is declared with one element but stands for Count rows that follow each other in the
// buffer.
struct THandleTable {
    ULONG Count;
    THandleEntry Entries[1];
};

// Returns the raw table, or an empty buffer when the query fails for any reason but a short
// buffer.
std::vector<unsigned char> HandleTable()
{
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
        // The table can grow between two queries, so the size at least doubles: 1 MiB becomes 2
        // MiB, or more if the system asks for more.
        buffer.resize(std::max<std::size_t>(buffer.size() * 2, needed));
    }
}

// The span points into the caller's buffer, so callers keep the table in a named variable while
// they loop.
std::span<const THandleEntry> Entries(const std::vector<unsigned char>& table)
{
    if (table.empty())
        return {};
    const auto* listed = reinterpret_cast<const THandleTable*>(table.data());
    return std::span<const THandleEntry>(listed->Entries, listed->Count);
}

// The type number of a file handle, learnt from one of our own.
int FileHandleType()
{
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    const HANDLE probe = CreateFileW(self, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    int type = -1;
    // The table must be taken while the probe is still open, or its row would be missing. If no
    // row matches, the type stays -1 and OpenDescriptorCount gives -1.
    const auto table = HandleTable();
    for (const THandleEntry& entry : Entries(table))
        if (entry.ProcessId == GetCurrentProcessId() && entry.Handle == reinterpret_cast<std::uintptr_t>(probe))
            type = entry.ObjectType;
    CloseHandle(probe);
    return type;
}

} // namespace

// Only file handles count: the system opens handles of other kinds as it likes.
int OpenDescriptorCount()
{
    // Learnt once, on the first call; the probe is closed again before the table to be counted is
    // taken.
    static const int fileType = FileHandleType();
    const auto table = HandleTable();
    if (table.empty() || fileType < 0)
        return -1;
    int count = 0;
    for (const THandleEntry& entry : Entries(table))
        count += entry.ProcessId == GetCurrentProcessId() && entry.ObjectType == fileType;
    return count;
}

#else

int OpenDescriptorCount()
{
    // The iterator's own descriptor for the folder is counted too, so compare two results instead
    // of reading one as exact.
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

#endif
