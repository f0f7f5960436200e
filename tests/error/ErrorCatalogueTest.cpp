#include "tests/support/CaseName.h"
#include "error/TEditorError.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each kind has one text to be shown as; only Other brings its own.
TEST(ErrorCatalogueTest, EveryKindHasOneText)
{
    for (int value = 0; value < static_cast<int>(TErrorKind::Other); ++value) {
        int entries = 0;
        for (const auto& entry : ErrorCatalogue)
            entries += entry.Kind == static_cast<TErrorKind>(value) && !entry.Text.empty();
        EXPECT_EQ(entries, 1) << "kind " << value;
    }
}

// The kinds whose texts no test of their own code can cause, and how the
// details are filled in; the others are held to their texts where they arise.
struct TCatalogueCase {
    const char* Name;
    TEditorError Error;
    TErrorKind Kind;
    int Number;
    std::string Message;
};

const TCatalogueCase CatalogueCases[] = {
    {"failed close", TEditorError(TErrorKind::CloseFailed), TErrorKind::CloseFailed, 1, "I/O error 1"},
    {"system number", TEditorError::System(1), TErrorKind::SystemError, 1, "I/O error 1"},
    {"dialog code", TEditorError::DialogFailed("0x3003"), TErrorKind::DialogFailed, 0,
        "The file dialog failed with error 0x3003"},
    {"percent in a detail stays", TEditorError::NotAnInteger("%s%d"), TErrorKind::NotAnInteger, 0,
        "'%s%d' is not a valid integer value"},
    {"path and reason in order", TEditorError::PortraitNotOpened("/a/b.bmp", "No such file or directory"),
        TErrorKind::PortraitNotOpened, 0, "Cannot open file \"/a/b.bmp\". No such file or directory"},
    {"text of its own", TEditorError(std::string("Kept as it is")), TErrorKind::Other, 0, "Kept as it is"},
};

class CatalogueTest : public testing::TestWithParam<TCatalogueCase> {};

TEST_P(CatalogueTest, KindNumberAndText)
{
    const auto& test = GetParam();
    EXPECT_EQ(test.Error.Kind(), test.Kind);
    EXPECT_EQ(test.Error.SystemNumber(), test.Number);
    EXPECT_EQ(test.Error.Message(), test.Message);
    EXPECT_STREQ(test.Error.what(), test.Message.c_str());
}

INSTANTIATE_TEST_SUITE_P(Kinds, CatalogueTest, testing::ValuesIn(CatalogueCases), TCaseNamer {});

} // namespace
