#include "cli/MessageText.h"

#include "platform/SystemReason.h"
#include "error/TEditorError.h"

namespace {

void AppendEscaped(std::string& out, char c)
{
    switch (c) {
    case '\0':
        out += "\\0";
        break;
    case '\n':
        out += "\\n";
        break;
    case '\r':
        out += "\\r";
        break;
    default:
        out += c;
    }
}

bool IsContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::string Shown(std::string_view text)
{
    std::string out;
    std::size_t characters = 0;
    std::size_t i = 0;
    for (; i < text.size(); ++i) {
        // Counted by UTF-8 characters, so that the cut never splits one.
        if (!IsContinuationByte(text[i]) && characters++ == QuotedLength)
            break;
        AppendEscaped(out, text[i]);
    }
    if (i < text.size())
        out += "…";
    return out;
}

std::string Printable(std::string_view line)
{
    std::string out;
    for (const char c : line)
        AppendEscaped(out, c);
    return out;
}

std::string ConversionMessage(std::string_view text)
{
    return TEditorError::NotAnInteger(Shown(text)).Message();
}

std::string WithSystemReason(const TEditorError& error)
{
    if (error.Kind() != TErrorKind::SystemError)
        return error.Message();
    return error.Message() + " (" + SystemReason(error.SystemNumber()) + ")";
}
