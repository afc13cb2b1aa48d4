#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_texts.h"
#include "core/exceptions/placeholder_text.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

struct TextFormCase
{
    const char *name;
    QString text;
    QString expected;
};

class ExceptionTextFormTest : public testing::TestWithParam<TextFormCase>
{
};

TEST_P(ExceptionTextFormTest, toString_exception_matchesTextForm)
{
    EXPECT_EQ(GetParam().text, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ExceptionTextFormTest,
    testing::Values(
        TextFormCase{"plain", PlainException("Failed to fetch").toString(), "Exception: Failed to fetch"},
        TextFormCase{"codeOnly", AppException("500", std::nullopt, std::nullopt).toString(), "500 \n"},
        TextFormCase{"unauthorized", UnauthorizedException("Failed to login", "Wrong username or password").toString(),
                     "10000 Failed to login\nWrong username or password"},
        TextFormCase{"permissionWithoutMessage", PermissionDeniedException("3", std::nullopt).toString(), "3 \n"},
        TextFormCase{"server", ServerException("77", "Unable", "device busy %1").toString(),
                     "77 Unable\ndevice busy %1"},
        TextFormCase{"liveUnreachable", ServerException::liveUnreachable(502, "Unable", "Check").toString(),
                     "502 Unable\nCheck"},
        TextFormCase{"storeFailedWithError",
                     ServerException::storeFailed("Failed to save: %1", QString("bad %1 %2"), QString("m")).toString(),
                     "\nFailed to save: bad %1 %2"},
        TextFormCase{"storeFailedWithMsgOnly",
                     ServerException::storeFailed("Failed to duplicate: %1", std::nullopt, QString("m")).toString(),
                     "\nFailed to duplicate: m"},
        TextFormCase{"storeFailedWithNothing",
                     ServerException::storeFailed("Failed to save: %1", std::nullopt, std::nullopt).toString(),
                     "\nFailed to save: "}),
    [](const testing::TestParamInfo<TextFormCase> &info) { return std::string(info.param.name); });

TEST(AppExceptionTest, what_nonAsciiText_isUtf8OfTextForm)
{
    const PermissionDeniedException error("12", QStringLiteral(u"Kanal kapalı"));
    EXPECT_EQ(QString::fromUtf8(error.what()), error.toString());
    EXPECT_EQ(error.message(), QStringLiteral(u"Kanal kapalı"));
    EXPECT_EQ(error.details(), std::nullopt);
}

TEST(AppExceptionTest, catch_subclass_isAnAppException)
{
    try {
        throw UnauthorizedException("a", "b");
    } catch (const AppException &error) {
        EXPECT_EQ(error.code(), QStringLiteral("10000"));
        EXPECT_NE(dynamic_cast<const UnauthorizedException *>(&error), nullptr);
    }
}

struct PlaceholderCase
{
    const char *pattern;
    QStringList arguments;
    const char *expected;
};

class FillPlaceholdersTest : public testing::TestWithParam<PlaceholderCase>
{
};

TEST_P(FillPlaceholdersTest, fillPlaceholders_outsideText_isInsertedInOnePass)
{
    EXPECT_EQ(fillPlaceholders(QString::fromUtf8(GetParam().pattern), GetParam().arguments),
              QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Cases, FillPlaceholdersTest,
                         testing::Values(PlaceholderCase{"%1 and %2", {"a %2 b", "c"}, "a %2 b and c"},
                                         PlaceholderCase{"%2-%1", {"x", "y"}, "y-x"},
                                         PlaceholderCase{"%1%1", {"ab"}, "abab"},
                                         PlaceholderCase{"100% %3 %", {"a"}, "100% %3 %"},
                                         PlaceholderCase{"%10", {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"},
                                                         "j"},
                                         PlaceholderCase{"no placeholder", {"a"}, "no placeholder"}));

} // namespace

TEST(FailureTextsTest, failureTexts_byKind_titleAndMessageOfTheFailureView)
{
    const QString later = QStringLiteral("Please try again later.");
    struct Case
    {
        std::exception_ptr error;
        FailureTexts expected;
    };
    const Case cases[] = {
        {std::make_exception_ptr(PermissionDeniedException(QStringLiteral("3"), QStringLiteral("Device offline"))),
         {QStringLiteral("Device offline"), QStringLiteral("3\nPlease try again later.")}},
        {std::make_exception_ptr(ServerException(QStringLiteral("500"), QStringLiteral("Unable"), QStringLiteral("busy"))),
         {QStringLiteral("500 Unable\nbusy"), later}},
        {std::make_exception_ptr(PlainException(QStringLiteral("gone"))), {QStringLiteral("Exception: gone"), later}},
        {std::make_exception_ptr(std::runtime_error("raw")), {QStringLiteral("raw"), later}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failureTexts(c.error, later), c.expected) << c.expected.title.toStdString();
}
