/*
 * Holds the project's JSON reader to the library parser: for the same text it must give an equal
 * value with the same member order, or raise an error with the same message. A separate group
 * checks the function that takes just the envelope's code out of a body, which gives nothing
 * instead of raising an error when there is none to take.
 */
#include "tolvex/hub/json_reader.h"

#include <gtest/gtest.h>

#include <string>

using namespace tolvex::hub;

namespace {

// Builds {"k0":0,"k1":1, ...} up to k19. Sorted by name, k10 would come before k2, so a reader
// that sorted its members would show in the dump.
std::string manyMembers()
{
    std::string text = "{";
    for (int member = 0; member < 20; ++member)
        text += (member ? ",\"k" : "\"k") + std::to_string(member) + "\":" + std::to_string(member);
    return text + "}";
}

TEST(JsonReaderTest, readJson_givesTheParsersValue)
{
    const std::string texts[] = {
        R"({"code":0,"data":[{"a":1,"b":[true,false,null],"c":{"d":"e"}},{}],"msg":"success"})",
        R"({"a":1,"b":2,"a":3})", // a repeated key keeps its place and takes the last value
        R"([[],{},[[{"x":[]}]]])",
        R"({"text":"Müşteri 客户 \u00e7 \ud83d\ude00 \"q\" \\ \n"})",
        R"([-1, 0, 18446744073709551615, -9223372036854775808, 0.5, 1e308, -2.5E-3])",
        " \t\n{ \"spaced\" : [ 1 , 2 ] }\r\n",
        R"("alone")",
        "null",
        "42",
        manyMembers(),
    };
    for (const std::string &text : texts) {
        const Json read = readJson(QByteArrayView(text));
        const Json parsed = Json::parse(text);
        EXPECT_EQ(read, parsed) << text;
        EXPECT_EQ(read.dump(), parsed.dump()) << text; // member order too
    }
}

TEST(JsonReaderTest, readJson_notJson_raisesTheParsersError)
{
    // Besides broken syntax, this covers a number too large for a double and a byte that is not
    // valid UTF-8.
    for (const std::string text : {"", "{", "[1,]", "{} trailing", R"({"a" 1})", "1e999", "\"\xff\""}) {
        std::string parserError;
        try {
            const Json parsed = Json::parse(text);
        } catch (const Json::exception &error) {
            parserError = error.what();
        }
        // Without a parser error there would be nothing to compare with, so such a text is a
        // mistake in the list.
        ASSERT_FALSE(parserError.empty()) << text;
        try {
            const Json read = readJson(QByteArrayView(text));
            ADD_FAILURE() << "no error for " << text;
        } catch (const Json::exception &error) {
            EXPECT_EQ(error.what(), parserError) << text;
        }
    }
}

TEST(JsonReaderTest, readEnvelopeCode_readsTheOutermostCode)
{
    // A code counts only as a number directly in the outermost object. In the second row the
    // nested 401 comes first, yet the result is 0.
    const struct
    {
        const char *text;
        std::optional<double> code;
    } cases[] = {
        {R"({"code":401,"data":null,"msg":"unauthorized"})", 401},
        {R"({"msg":"x","data":[{"code":401}],"code":0})", 0},
        {R"({"data":{"code":401},"code":7.5})", 7.5},
        {R"({"data":{"code":401}})", std::nullopt},
        {R"({"code":"401"})", std::nullopt},
        {R"({"code":null})", std::nullopt},
        {R"({"code":{"value":401}})", std::nullopt},
        {R"({"code":[401]})", std::nullopt},
        {R"([{"code":401}])", std::nullopt},
        {"401", std::nullopt},
        {"", std::nullopt},
        {"<html>401 Unauthorized</html>", std::nullopt},
    };
    for (const auto &[text, code] : cases)
        EXPECT_EQ(readEnvelopeCode(QByteArrayView(text)), code) << text;
}

} // namespace
