#include "TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

TTempFolder::TTempFolder()
{
    std::string pattern = "/tmp/tarnwick-test-XXXXXX";
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    Path = pattern;
    namespace fs = std::filesystem;
    fs::permissions(Path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
}

TTempFolder::~TTempFolder()
{
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
}
