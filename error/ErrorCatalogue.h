#pragma once

#include <array>
#include <initializer_list>
#include <string>
#include <string_view>

// Every failure the user can be told of, by kind; code branches on these,
// never on the text a kind is shown as.
enum class TErrorKind {
    FileNotFound,
    InvalidFilename,
    TooManyOpenFiles,
    AccessDenied,
    ShortRead, // fewer bytes read than the record has
    ShortWrite, // fewer bytes written than asked
    SystemError, // any other system error, by its number
    CloseFailed,
    NotAnInteger,
    PortraitNotOpened, // the portrait's full path and the system's reason
    PortraitShort, // ends inside its file header or colour table
    PortraitInvalid,
    DialogFailed, // the file dialog's own error code
    Other, // a text made outside the catalogue
};

struct TCatalogueEntry {
    TErrorKind Kind;
    // %d and %s are filled in order with the error's details.
    std::string_view Text;
};

// A failed close is reported as system error 1, though no system number is behind it.
inline constexpr std::string_view SystemErrorText = "I/O error %d";
inline constexpr int CloseFailedNumber = 1;

inline constexpr std::array<TCatalogueEntry, 13> ErrorCatalogue = {{
    {TErrorKind::FileNotFound, "File not found"},
    {TErrorKind::InvalidFilename, "Invalid filename"},
    {TErrorKind::TooManyOpenFiles, "Too many open files"},
    {TErrorKind::AccessDenied, "File access denied"},
    {TErrorKind::ShortRead, "Read beyond end of file"},
    {TErrorKind::ShortWrite, "Disk full"},
    {TErrorKind::SystemError, SystemErrorText},
    {TErrorKind::CloseFailed, SystemErrorText},
    {TErrorKind::NotAnInteger, "'%s' is not a valid integer value"},
    {TErrorKind::PortraitNotOpened, "Cannot open file \"%s\". %s"},
    {TErrorKind::PortraitShort, "Stream read error"},
    {TErrorKind::PortraitInvalid, "Bitmap image is not valid"},
    {TErrorKind::DialogFailed, "The file dialog failed with error %s"},
}};

// What a system reason says when the system has no words for its own number.
inline constexpr std::string_view UnknownReasonText = "System error %d";

// `text` with `details` in place of its %d and %s, in order; a detail is
// taken as it is, even when it holds a % itself.
inline std::string FilledText(std::string_view text, std::initializer_list<std::string_view> details)
{
    std::string out;
    auto detail = details.begin();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && (text[i + 1] == 'd' || text[i + 1] == 's')
            && detail != details.end()) {
            out += *detail++;
            ++i;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The kind's text with its details filled in.
inline std::string CatalogueText(TErrorKind kind, std::initializer_list<std::string_view> details = {})
{
    for (const auto& entry : ErrorCatalogue)
        if (entry.Kind == kind)
            return FilledText(entry.Text, details);
    return {};
}
