/*
 * Compares the last byte unsigned, so a non-ASCII ending gains its full stop.
 */
#include "form/ErrorBoxText.h"

std::string ErrorBoxText(const std::string& message)
{
    if (!message.empty() && static_cast<unsigned char>(message.back()) > static_cast<unsigned char>('.'))
        return message + '.';
    return message;
}
