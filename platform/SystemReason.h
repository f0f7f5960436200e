#pragma once

#include <string>

// The system's own description of its error number `error`, without the
// closing period, blanks or line breaks, so that it can end a sentence of
// ours (strerror on POSIX, FormatMessage on Windows).
std::string SystemReason(int error);
