#include "cli/Console.h"

#include "platform/WindowsText.h"

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <stdio.h>

// The wide entry point: the ANSI command line cannot hold every file name.
int wmain(int argc, wchar_t** argv)
{
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
    std::vector<std::string> arguments;
    for (int i = 0; i < argc; ++i)
        arguments.push_back(Utf8FromUtf16(argv[i]));
    return StatsMain(std::move(arguments));
}
