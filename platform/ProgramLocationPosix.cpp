#include "platform/ProgramLocation.h"

#include "platform/NativeFile.h"

#include <cerrno>
#include <string>
#include <unistd.h>

std::string ProgramDirectory()
{
    // The link's bytes as they are: a folder whose name is no valid text in
    // any encoding is still the program's folder.
    std::string target(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", target.data(), target.size());
        if (length < 0)
            throw NativeFile::Error(errno);
        if (static_cast<std::size_t>(length) < target.size()) {
            target.resize(static_cast<std::size_t>(length));
            break;
        }
        target.resize(target.size() * 2);
    }
    const auto separator = target.find_last_of(PathSeparator);
    if (separator == std::string::npos)
        throw NativeFile::Error(ENOENT);
    return target.substr(0, separator + 1);
}
