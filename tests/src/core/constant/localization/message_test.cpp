/*
 * Checks that a pattern is sorted into a kind with its argument names, and that evaluate() fills
 * it from named arguments. Messages come from fromTemplate(), which takes names in braces, or from
 * fromCases(), which looks up the "choice" argument in a list of cases. The parameterised suite
 * runs that lookup once for each row of its table.
 */
#include "core/constant/localization/message.h"

#include <gtest/gtest.h>

namespace {

TEST(MessageTest, fromTemplate_placeholders_givesArgumentMessageWithNamesInOrder)
{
    const Message message = Message::fromTemplate(QStringLiteral("{imei} CH{channel} to {end} node{node}"));
    EXPECT_EQ(message.kind(), Message::Kind::Argument);
    EXPECT_EQ(message.argumentNames(), (QStringList{"imei", "channel", "end", "node"}));
    EXPECT_EQ(Message::fromTemplate(QStringLiteral("Loading...")).kind(), Message::Kind::Text);
}

TEST(MessageTest, evaluate_argumentsHoldingPlaceholders_insertsInOnePass)
{
    // The value of start looks like the second placeholder, so replacing the names one after the
    // other would give "from %2 %1 to %2".
    const Message message = Message::fromTemplate(QStringLiteral("from {start} to {end}"));
    // Inserted text is never scanned again, whatever it contains.
    EXPECT_EQ(message.evaluate({{"start", "{end} %1"}, {"end", "%2"}}), QStringLiteral("from {end} %1 to %2"));
}

TEST(MessageTest, evaluate_emptyArgument_keepsSurroundingPieces)
{
    const Message message = Message::fromTemplate(QStringLiteral("Convert to local time ({timeZone})"));
    EXPECT_EQ(message.evaluate({{"timeZone", ""}}), QStringLiteral("Convert to local time ()"));
}

TEST(MessageTest, evaluate_textWithBracesButNoName_keepsTextAsIs)
{
    // An empty name, a name after a blank and an unclosed brace all fail to make a placeholder, so
    // evaluate() needs no arguments here.
    const Message message = Message::fromTemplate(QStringLiteral("a {} b { c} {d"));
    EXPECT_EQ(message.kind(), Message::Kind::Text);
    EXPECT_EQ(message.evaluate({}), QStringLiteral("a {} b { c} {d"));
}

struct ChoiceCase
{
    const char *choice;
    const char *expected;
};

class SelectMessageTest : public ::testing::TestWithParam<ChoiceCase>
{
};

TEST_P(SelectMessageTest, evaluate_choice_picksExactThenAfterLastDotThenOther)
{
    const Message message = Message::fromCases(
        {{"online", "Online"}, {"pendingReply", "Pending Reply"}, {"other", "Unknown"}});
    EXPECT_EQ(message.evaluate({{"choice", QString::fromUtf8(GetParam().choice)}}),
              QString::fromUtf8(GetParam().expected));
}

// "a.b.online" shows that the text after the last dot counts, not after the first. "Online" shows
// that case matters, and "online." leaves nothing after its dot, so it falls to "other".
INSTANTIATE_TEST_SUITE_P(Choices, SelectMessageTest,
                         ::testing::Values(ChoiceCase{"online", "Online"},
                                           ChoiceCase{"UploadTaskStatus.pendingReply", "Pending Reply"},
                                           ChoiceCase{"a.b.online", "Online"}, ChoiceCase{"unknown", "Unknown"},
                                           ChoiceCase{"Online", "Unknown"}, ChoiceCase{"", "Unknown"},
                                           ChoiceCase{"online.", "Unknown"}));

} // namespace
