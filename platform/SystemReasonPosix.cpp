/*
 * Turns strerror's text into a reason without its closing marks.
 */
#include "platform/SystemReason.h"

#include "platform/ReasonText.h"

#include <cstring>

std::string SystemReason(int error)
{
    return WithoutClosingMarks(std::strerror(error));
}
