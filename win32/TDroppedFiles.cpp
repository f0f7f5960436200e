#include "win32/TDroppedFiles.h"

#include "platform/WindowsText.h"
#include "win32/SystemLibrary.h"

#include <string>

namespace {

struct TShellLibrary {
    decltype(&DragQueryFileW) QueryFile = nullptr;
    decltype(&DragFinish) Finish = nullptr;
};

const TShellLibrary& ShellLibrary()
{
    static const TShellLibrary library = [] {
        const HMODULE shell = LoadSystemLibrary(L"shell32.dll");
        return TShellLibrary {LibraryFunction<decltype(&DragQueryFileW)>(shell, "DragQueryFileW"),
            LibraryFunction<decltype(&DragFinish)>(shell, "DragFinish")};
    }();
    return library;
}

TDroppedKind KindOf(const std::wstring& path)
{
    // A name whose attributes cannot be read (gone, or in a folder the user
    // may not look into) is the load's to report, as one typed into the file
    // dialog is.
    const DWORD attributes = GetFileAttributesW(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return TDroppedKind::Folder;
    return TDroppedKind::File;
}

} // namespace

TDroppedFiles::~TDroppedFiles()
{
    if (const auto finish = ShellLibrary().Finish)
        finish(Drop);
    else
        GlobalFree(Drop);
}

std::vector<TDroppedItem> TDroppedFiles::Items() const
{
    std::vector<TDroppedItem> items;
    const auto query = ShellLibrary().QueryFile;
    if (!query)
        return items;
    const UINT count = query(Drop, 0xFFFFFFFF, nullptr, 0);
    for (UINT i = 0; i < count; ++i) {
        // Asked for its length first: a name may be longer than MAX_PATH.
        std::wstring name(static_cast<std::size_t>(query(Drop, i, nullptr, 0)) + 1, L'\0');
        name.resize(query(Drop, i, name.data(), static_cast<UINT>(name.size())));
        std::string path = Utf8FromUtf16(name);
        const bool carried = Utf16FromUtf8(path) == name;
        items.push_back({std::move(path), carried ? KindOf(name) : TDroppedKind::Other});
    }
    return items;
}
