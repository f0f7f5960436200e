#include "platform/LocaleLowerCase.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

// A portrait's name is the team's in lower case by the locale's rules, which
// reach past ASCII: the user's locale on Windows, whose C runtime is never
// set to one and knows only A to Z; a UTF-8 C locale on POSIX systems.
class LocaleLowerCaseTest : public testing::Test {
protected:
    void SetUp() override
    {
#ifndef _WIN32
        Before = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "C.UTF-8"))
            GTEST_SKIP() << "no C.UTF-8 locale here";
#endif
    }

    void TearDown() override
    {
#ifndef _WIN32
        std::setlocale(LC_ALL, Before.c_str());
#endif
    }

private:
    std::string Before;
};

TEST_F(LocaleLowerCaseTest, LettersPastAsciiAreLowered)
{
    EXPECT_EQ(LocaleLowerCase("Hanazono"), "hanazono");
    EXPECT_EQ(LocaleLowerCase("\xC3\x84\xC3\x96\xC3\x9C \xC3\x89"), "\xC3\xA4\xC3\xB6\xC3\xBC \xC3\xA9"); // ÄÖÜ É
    EXPECT_EQ(LocaleLowerCase("\xCE\xA3\xD0\x96"), "\xCF\x83\xD0\xB6"); // Greek sigma, Cyrillic zhe
    // Bytes that are no UTF-8 stay as they are.
    EXPECT_EQ(LocaleLowerCase("A\xFF"), "a\xFF");
}

} // namespace
