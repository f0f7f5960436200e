/*
 * Asks Windows for the text of an error number and returns it as UTF-8, or a catalogue text
 * carrying the number when Windows has none.
 */
#include "platform/SystemReason.h"

#include "error/ErrorCatalogue.h"
#include "platform/ReasonText.h"
#include "platform/WindowsText.h"

#include <windows.h>

#include <memory>

std::string SystemReason(int error)
{
    wchar_t* buffer = nullptr;
    const DWORD length = ::FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM
            | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, static_cast<DWORD>(error), 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    // FormatMessageW allocated the buffer, so LocalFree must release it, even if a conversion
    // below throws.
    const std::unique_ptr<wchar_t, decltype(&::LocalFree)> owner(buffer, &::LocalFree);
    if (length == 0)
        return FilledText(UnknownReasonText, {std::to_string(error)});
    return WithoutClosingMarks(Utf8FromUtf16(std::wstring_view(buffer, length)));
}
