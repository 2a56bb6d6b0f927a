#include "Shared/X01Doc.h"

#include "TempDir.h"
#include "X01TestDocuments.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>

namespace {

using testing::HasSubstr;
using vexa::X01Doc;
using namespace x01test;

// The process runs with a comma-decimal LC_NUMERIC, as inside a host that
// set one. A locale that is not installed is compiled for the test, with an
// 8-bit character set: the numbers are the same and it compiles in a fifth
// of the time of UTF-8.
class CommaDecimalLocale : public testing::Test {
protected:
    void SetUp() override
    {
        constexpr const char *kLocale = "de_DE.ISO-8859-1";
        if (!std::setlocale(LC_NUMERIC, kLocale)) {
            const std::string command =
                "localedef -i de_DE -f ISO-8859-1 '" + (dir / kLocale).string() + "' >/dev/null 2>&1";
            static_cast<void>(std::system(command.c_str())); // warnings give a non-zero status
            ::setenv("LOCPATH", dir.path().c_str(), 1);
            ASSERT_TRUE(std::setlocale(LC_NUMERIC, kLocale)) << "no comma-decimal locale available";
        }
        ASSERT_EQ(std::strtod("0.4", nullptr), 0.0) << "the locale does not use a decimal comma";
    }

    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }

    TempDir dir;
};

TEST_F(CommaDecimalLocale, NumbersAreReadAndWrittenWithADecimalPoint)
{
    const std::string text = document(element("CRNCH", "0.4") + element("OFF_R", "0.25") +
                                      element("SF_BLEND", "0.5") + element("PIVOT", "4e-1"));
    auto doc = X01Doc::fromData(text.data(), text.size());
    ASSERT_TRUE(doc);
    EXPECT_EQ(doc->params.crunchAmount, 0.4);
    EXPECT_EQ(doc->params.cdl.plValue.rgb.x, 0.25f);
    EXPECT_EQ(doc->sfBlend, 0.5f);
    EXPECT_EQ(doc->params.cdl.pivot, 0.4);

    const std::string printed = doc->exportToString();
    EXPECT_THAT(printed, HasSubstr("<CRNCH>0.4</CRNCH>"));
    EXPECT_THAT(printed, HasSubstr("<SF_BLEND>0.5</SF_BLEND>"));
}

} // namespace
