#pragma once

#include <cctype>
#include <string>

// A table row's description as a GoogleTest name: anything but letters and
// digits becomes "_".
inline std::string CaseName(const char* description)
{
    std::string name;
    for (const char* p = description; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
}

// For INSTANTIATE_TEST_SUITE_P over rows with a Name member.
struct TCaseNamer {
    template <typename TInfo>
    std::string operator()(const TInfo& info) const
    {
        return CaseName(info.param.Name);
    }
};
