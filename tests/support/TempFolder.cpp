/*
 * Creates a uniquely named folder on construction and deletes it with its contents on destruction.
 */
#include "tests/support/TempFolder.h"

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>

#ifdef _WIN32
#include <random>
#endif

TTempFolder::TTempFolder()
{
    namespace fs = std::filesystem;
#ifdef _WIN32
    std::random_device random;
    // create_directory gives false for a folder that already exists, so a taken name leads to
    // another draw.
    do
        Path = fs::temp_directory_path() / ("tarnwick-test-" + std::to_string(random()));
    while (!fs::create_directory(Path));
#else
    std::string pattern = "/tmp/tarnwick-test-XXXXXX";
    // Replaces the X's in place, so pattern holds the real name afterwards.
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "mkdtemp");
    Path = pattern;
    // mkdtemp opens the folder to its owner alone.
    fs::permissions(Path, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec
            | fs::perms::others_read | fs::perms::others_exec);
#endif
}

TTempFolder::~TTempFolder()
{
    // With an error code remove_all reports failure without throwing, which a destructor must not
    // do.
    std::error_code ignored;
    std::filesystem::remove_all(Path, ignored);
}
