#pragma once

#include <filesystem>
#include <string>

// Paths as the editor's core takes them: UTF-8 on every system. (On Windows
// a std::filesystem::path takes a std::string in the ANSI code page.)
inline std::string PathText(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

inline std::filesystem::path PathFromText(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}
