#include "cli/MessageText.h"

#include "platform/SystemReason.h"
#include "error/TEditorError.h"

namespace {

void AppendHex(std::string& out, unsigned char byte)
{
    constexpr char Digits[] = "0123456789abcdef";
    out += "\\x";
    out += Digits[byte >> 4];
    out += Digits[byte & 0xF];
}

// The bytes of the UTF-8 character at `at`, or 0 when none starts there.
std::size_t CharacterLength(std::string_view text, std::size_t at)
{
    const auto start = static_cast<unsigned char>(text[at]);
    const std::size_t length = start < 0x80 ? 1 : start >= 0xC2 && start < 0xE0 ? 2 : start >= 0xE0 && start < 0xF0 ? 3
        : start >= 0xF0 && start < 0xF5                                          ? 4
                                                                               : 0;
    if (length == 0 || at + length > text.size())
        return 0;
    for (std::size_t k = 1; k < length; ++k)
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
            return 0;
    // Overlong forms and surrogates are no characters either.
    const auto second = static_cast<unsigned char>(text[at + 1 < text.size() ? at + 1 : at]);
    if ((start == 0xE0 && second < 0xA0) || (start == 0xED && second >= 0xA0) || (start == 0xF0 && second < 0x90)
        || (start == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

// Appends the character at `at` as a terminal may safely show it; the bytes
// it took. Control characters, C1 ones included, and bytes that are no
// UTF-8 are spelt out, so that text from a file can never steer the terminal.
std::size_t AppendShown(std::string& out, std::string_view text, std::size_t at)
{
    const auto byte = static_cast<unsigned char>(text[at]);
    const std::size_t length = CharacterLength(text, at);
    switch (byte) {
    case '\0':
        out += "\\0";
        return 1;
    case '\n':
        out += "\\n";
        return 1;
    case '\r':
        out += "\\r";
        return 1;
    case '\t':
        out += "\\t";
        return 1;
    default:
        break;
    }
    if (length == 0 || byte < 0x20 || byte == 0x7F) {
        AppendHex(out, byte);
        return 1;
    }
    if (byte == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0) {
        out += "\\u00";
        out += "0123456789abcdef"[static_cast<unsigned char>(text[at + 1]) >> 4];
        out += "0123456789abcdef"[static_cast<unsigned char>(text[at + 1]) & 0xF];
        return 2;
    }
    out.append(text.substr(at, length));
    return length;
}

} // namespace

std::string Shown(std::string_view text)
{
    std::string out;
    std::size_t characters = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        // Counted by characters, so that the cut never splits one.
        if (characters++ == QuotedLength)
            break;
        i += AppendShown(out, text, i);
    }
    if (i < text.size())
        out += "…";
    return out;
}

std::string Printable(std::string_view line)
{
    std::string out;
    for (std::size_t i = 0; i < line.size();)
        i += AppendShown(out, line, i);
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

std::string Listed(const std::vector<std::string>& names, std::string_view last)
{
    std::string list;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i + 1 == names.size() && i > 0) {
            list += ' ';
            list += last;
            list += ' ';
        } else if (i > 0) {
            list += ", ";
        }
        list += names[i];
    }
    return list;
}
