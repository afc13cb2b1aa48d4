/*
 * Checks the text that exceptions give to users and to logs. A table compares toString() of each
 * exception class with its expected form, and later tests cover what(), catching by the base class
 * and the title and message that failureTexts() makes from an exception_ptr. The last test
 * switches languages under exceptions that already exist. The language set by S::load is shared by
 * the whole process, so a test that changes it must put US English back.
 */
#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/failure_texts.h"
#include "core/exceptions/text_exception.h"

#include <gtest/gtest.h>

using namespace tolvex;

namespace {

// Holds the finished text rather than the exception, so that one table can mix exception classes
// with different constructors.
struct TextFormCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // letters, digits or underscores.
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

CatalogueText text(QStringView key)
{
    return CatalogueText(key);
}

// The common form is code, blank, message, line feed, details. Missing parts keep their
// separators: code "500" alone gives "500 " and a line feed. storeFailed() has no code or message,
// so its text starts with the line feed. It prefers the error to the second text, which is why "m"
// shows up only when the error is missing, and it leaves "%1" and "{error}" inside the error as
// they are. These texts are made before any test body runs, so no S::load in a test affects them.
INSTANTIATE_TEST_SUITE_P(Cases, ExceptionTextFormTest,
    testing::Values(
        TextFormCase {"plain", PlainException("Failed to fetch").toString(), "Exception: Failed to fetch"},
        TextFormCase {"plainOfKey", PlainException(text(MessageKey::authLoginFailed)).toString(),
            "Exception: Login failed"},
        TextFormCase {"plainServiceErrorFirst",
            PlainException::orKey(QString("busy"), MessageKey::authLoginFailed).toString(),
            "Exception: busy"},
        TextFormCase {"localizedWithDetail",
            LocalizedException(text(MessageKey::replayFailedToStopUpload).followedBy("gone")).toString(),
            "Failed to stop upload task: gone"},
        TextFormCase {"codeOnly", AppException("500", std::nullopt, std::nullopt).toString(), "500 \n"},
        TextFormCase {"unauthorized",
            UnauthorizedException(
                text(MessageKey::authFailedToLogin), text(MessageKey::authWrongUsernameOrPassword))
                .toString(),
            "10000 Failed to login\nWrong username or password"},
        TextFormCase {
            "permissionWithoutMessage", PermissionDeniedException("3", std::nullopt).toString(), "3 \n"},
        TextFormCase {"server",
            ServerException("77", CatalogueText::verbatim("Unable"), CatalogueText::verbatim("device busy %1"))
                .toString(),
            "77 Unable\ndevice busy %1"},
        TextFormCase {"liveUnreachable",
            ServerException::liveUnreachable(
                502, CatalogueText::verbatim("Unable"), CatalogueText::verbatim("Check"))
                .toString(),
            "502 Unable\nCheck"},
        TextFormCase {"storeFailedWithError",
            ServerException::storeFailed(
                MessageKey::mosaicFailedToSave, QString("bad %1 {error}"), QString("m"))
                .toString(),
            "\nFailed to save: bad %1 {error}"},
        TextFormCase {"storeFailedWithMsgOnly",
            ServerException::storeFailed(MessageKey::mosaicFailedToDuplicate, std::nullopt, QString("m"))
                .toString(),
            "\nFailed to duplicate: m"},
        TextFormCase {"storeFailedWithNothing",
            ServerException::storeFailed(MessageKey::mosaicFailedToSave, std::nullopt, std::nullopt)
                .toString(),
            "\nFailed to save: "}),
    [](const testing::TestParamInfo<TextFormCase> &info) { return std::string(info.param.name); });

TEST(AppExceptionTest, what_nonAsciiText_isUtf8OfTextForm)
{
    // The dotless "ı" has no Latin-1 code, so what() would lose it in any narrower encoding than
    // UTF-8.
    const PermissionDeniedException error("12", QStringLiteral(u"Kanal kapalı"));
    EXPECT_EQ(QString::fromUtf8(error.what()), error.toString());
    EXPECT_EQ(error.message(), QStringLiteral(u"Kanal kapalı"));
    // Details that were not given stay unset, which is different from an empty text.
    EXPECT_EQ(error.details(), std::nullopt);
}

TEST(AppExceptionTest, catch_subclass_isAnAppException)
{
    try {
        throw UnauthorizedException(CatalogueText::verbatim("a"), CatalogueText::verbatim("b"));
    } catch (const AppException &error) {
        // The constructor takes only a message and details, so the code comes from the class
        // itself.
        EXPECT_EQ(error.code(), QStringLiteral("10000"));
        // Catching by reference keeps the thrown type. A catch by value would cut the object down
        // to AppException and this cast would give null.
        EXPECT_NE(dynamic_cast<const UnauthorizedException *>(&error), nullptr);
    }
}

} // namespace

TEST(FailureTextsTest, failureTexts_byKind_titleAndMessageOfTheFailureView)
{
    // The expected texts are English although this test loads no language, so it depends on
    // English being current when it runs.
    const QString later = QStringLiteral("Please try again later.");
    struct Case
    {
        // An exception_ptr hides the type, so the array can also hold a std::runtime_error that
        // does not derive from AppException.
        std::exception_ptr error;
        FailureTexts expected;
    };
    // A denied permission is split up: its message becomes the title and its code "3" goes in
    // front of the advice. The other failures put their whole text in the title and only the
    // advice in the message.
    const Case cases[] = {
        {std::make_exception_ptr(
             PermissionDeniedException(QStringLiteral("3"), QStringLiteral("Device offline"))),
            {QStringLiteral("Device offline"), QStringLiteral("3\nPlease try again later.")}},
        {std::make_exception_ptr(
             ServerException(QStringLiteral("500"), CatalogueText::verbatim(QStringLiteral("Unable")),
                 CatalogueText::verbatim(QStringLiteral("busy")))),
            {QStringLiteral("500 Unable\nbusy"), later}},
        {std::make_exception_ptr(PlainException(QStringLiteral("gone"))),
            {QStringLiteral("Exception: gone"), later}},
        {std::make_exception_ptr(std::runtime_error("raw")), {QStringLiteral("raw"), later}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(failureTexts(c.error), c.expected) << c.expected.title.toStdString();
}

// A failure made in one language reads in the language current when it is shown, while the log
// keeps its US English form.
TEST(CatalogueTextTest, failuresMadeInEnglish_shownAfterASwitch_inTheNewLanguage)
{
    S::load(LocaleId {QStringLiteral("en"), std::nullopt, QStringLiteral("US")});
    // The argument is stored with the key and not yet put into a sentence, so 300 can be filled
    // into the text of a later language too.
    const CatalogueText timeout(
        MessageKey::commonNoAnswerWithin, {{QStringLiteral("ms"), QStringLiteral("300")}});
    const LocalizedException localized {timeout};
    const PlainException plain {CatalogueText(MessageKey::authLoginFailed)};
    const UnauthorizedException refused {
        CatalogueText(MessageKey::authFailedToLogin), CatalogueText(MessageKey::authWrongApiKeyOrApiSecret)};
    // The reason is a catalogue text itself. It has to be looked up again together with the outer
    // sentence, or a switch would leave an English reason inside a Turkish one.
    const LocalizedException locked {
        CatalogueText(MessageKey::authCannotReadToken)
            .filledWith(QStringLiteral("reason"), CatalogueText(MessageKey::authCredentialStoreLocked))};
    // An int carries no text at all, so failureTexts() has to take the title from the catalogue.
    const std::exception_ptr unknown = std::make_exception_ptr(42);
    EXPECT_EQ(localized.toString(), QStringLiteral("No answer from the service within 300 ms"));
    EXPECT_EQ(locked.toString(),
        QStringLiteral("The session token cannot be read: the credential store is locked or refused access"));
    EXPECT_EQ(failureTexts(unknown).title, QStringLiteral("Unknown error"));

    for (const char *language : {"tr", "zh"}) {
        SCOPED_TRACE(language);
        // The expected texts are read from the catalogue just loaded, so a reworded translation
        // does not break this test.
        const S *s = S::load(LocaleId {QString::fromLatin1(language), std::nullopt, std::nullopt});
        EXPECT_EQ(localized.toString(), s->commonNoAnswerWithin(QStringLiteral("300")));
        EXPECT_EQ(plain.toString(), QStringLiteral("Exception: ") + s->authLoginFailed());
        EXPECT_EQ(locked.toString(), s->authCannotReadToken(s->authCredentialStoreLocked()));
        EXPECT_EQ(refused.details(), s->authWrongApiKeyOrApiSecret());
        EXPECT_EQ(refused.toString(),
            QStringLiteral("10000 ") + s->authFailedToLogin() + u'\n' + s->authWrongApiKeyOrApiSecret());
        EXPECT_EQ(
            failureTexts(unknown), (FailureTexts {s->commonUnknownError(), s->commonPleaseTryAgainLater()}));
        // Verbatim text has no key, so it stays the same in both languages.
        EXPECT_EQ(CatalogueText::verbatim(QStringLiteral("busy")).followedBy(QStringLiteral("x")).toString(),
            QStringLiteral("busy: x"));
        // The same objects whose toString() has just followed the language must still give English
        // from what().
        EXPECT_STREQ(localized.what(), "No answer from the service within 300 ms");
        EXPECT_STREQ(locked.what(),
            "The session token cannot be read: the credential store is locked or refused access");
        EXPECT_STREQ(refused.what(), "10000 Failed to login\nWrong API key or API secret");
    }
    // Later tests, or a repeated or shuffled run, would otherwise start in Chinese and fail on
    // their English texts.
    S::load(LocaleId {QStringLiteral("en"), std::nullopt, QStringLiteral("US")});
}
