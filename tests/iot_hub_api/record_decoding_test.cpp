/*
 * Decodes JSON into the hub's records and checks which values are accepted, how they are converted
 * and what the exception says when they are not. Two tables drive the failures and the integer
 * conversions, and single tests cover absent values, key matching, text input and the exception's
 * wording. Records nest, so a failure deep inside has to name the innermost record concerned and
 * not the envelope that the decoding started from.
 */
#include "tolvex/hub/records.h"

#include <gtest/gtest.h>

#include <functional>

using namespace tolvex::hub;

namespace {

// Gives each record's static fromJson the same signature, so that a table row can hold it whatever
// the record type. The result is dropped, as these rows are about the exception.
template <class R>
void decodeAs(const Json &json)
{
    (void)R::fromJson(json);
}

struct FailureCase
{
    // Becomes part of the test's name, so it must be unique and made of letters and digits; hence
    // "textAsNumber2" for the second row of its kind.
    const char *name;
    std::function<void(const Json &)> decode;
    const char *json;
    const char *typeName;
    // Empty when the value as a whole is at fault and no key can be named.
    std::optional<std::string> key;
};

class RecordDecodingFailureTest : public testing::TestWithParam<FailureCase>
{
};

TEST_P(RecordDecodingFailureTest, fromJson_valueOfWrongKind_namesInnermostRecordAndKey)
{
    const FailureCase &row = GetParam();
    try {
        // The row's text must itself be valid JSON: a parser error is not the exception caught
        // below and would fail the test.
        row.decode(Json::parse(row.json));
        FAIL() << "decoded " << row.json;
    } catch (const RecordConversionException &error) {
        EXPECT_EQ(error.typeName(), std::optional<std::string>(row.typeName));
        EXPECT_EQ(error.key(), row.key);
        EXPECT_FALSE(error.message().empty());
    }
}

// In the first row the entry {"id":"1"} decodes and {"camCount":"4"} does not, so the error names
// ApiDeviceInfoVo and "camCount", not the envelope and "data". A list entry that is no object,
// such as null or 1, never becomes a record, so the error names the record holding the list and
// the list's key. The two range rows exceed the signed 64-bit maximum: 1e19 as a real, and
// 9223372036854775808, one above it, as an unsigned integer.
INSTANTIATE_TEST_SUITE_P(
    Cases, RecordDecodingFailureTest,
    testing::Values(
        FailureCase{"integerAsString", decodeAs<CommonResultListApiDeviceInfoVo>,
                    R"({"code":0,"data":[{"id":"1"},{"camCount":"4"}]})", "ApiDeviceInfoVo", "camCount"},
        FailureCase{"codeAsString", decodeAs<CommonResultString>, R"({"code":"0"})", "CommonResultString", "code"},
        FailureCase{"textAsNumber", decodeAs<CommonResultString>, R"({"code":0,"data":5})", "CommonResultString",
                    "data"},
        FailureCase{"nodeFlagAsString", decodeAs<CommonResultApiVideoNodesVo>,
                    R"({"code":0,"data":{"liveNodes":[{"default":"true"}]}})", "ApiNodesVo", "default"},
        FailureCase{"nullListEntry", decodeAs<CommonResultPageResultApiVideoHistoryFileVo>,
                    R"({"code":0,"data":{"records":[{"id":"a"},null]}})", "PageResultApiVideoHistoryFileVo",
                    "records"},
        FailureCase{"numberListEntry", decodeAs<CommonResultApiVideoNodesVo>, R"({"data":{"liveNodes":[1]}})",
                    "ApiVideoNodesVo", "liveNodes"},
        FailureCase{"nestedRecordAsArray", decodeAs<CommonResultListApiDeviceShadowVo>,
                    R"({"data":[{"deviceData":[]}]})", "ApiDeviceShadowVo", "deviceData"},
        FailureCase{"nestedRecordAsText", decodeAs<CommonResultApiVideoHistoryM3u8Vo>, R"({"data":"x"})",
                    "CommonResultApiVideoHistoryM3u8Vo", "data"},
        FailureCase{"flagAsString", decodeAs<CommonResultListApiCustomerVo>, R"({"data":[{"leaf":"true"}]})",
                    "ApiCustomerVo", "leaf"},
        FailureCase{"flagAsNumber", decodeAs<ApiDeviceShadowVo>, R"({"expand":{"status":1}})", "ApiDeviceExpandVo",
                    "status"},
        FailureCase{"textAsNumber2", decodeAs<CommonResultListApiCustomerVo>, R"({"data":[{"customerName":5}]})",
                    "ApiCustomerVo", "customerName"},
        FailureCase{"realAsString", decodeAs<ApiDeviceShadowVo>, R"({"deviceData":{"speed":"60"}})",
                    "ApiDeviceDataVo", "speed"},
        FailureCase{"singleValueForList", decodeAs<CommonResultListApiCustomerVo>, R"({"data":{"id":"1"}})",
                    "CommonResultListApiCustomerVo", "data"},
        FailureCase{"integerBeyondRange", decodeAs<ApiDeviceInfoVo>, R"({"camCount":1e19})", "ApiDeviceInfoVo",
                    "camCount"},
        FailureCase{"unsignedBeyondRange", decodeAs<ApiDeviceInfoVo>, R"({"camCount":9223372036854775808})",
                    "ApiDeviceInfoVo", "camCount"},
        FailureCase{"notAnObject", decodeAs<ApiCustomerVo>, R"([{"id":"1"}])", "ApiCustomerVo", std::nullopt}),
    [](const testing::TestParamInfo<FailureCase> &info) { return std::string(info.param.name); });

struct IntegerCase
{
    // Kept as text because 4 and 4.0 are different kinds of number to the parser, and both have to
    // be tried.
    const char *json;
    qint64 expected;
};

class IntegerDecodingTest : public testing::TestWithParam<IntegerCase>
{
};

TEST_P(IntegerDecodingTest, fromJson_anyNumber_dropsFractionTowardZero)
{
    // The number is set into the text as it stands, so the row 3.7 decodes {"camCount":3.7} and
    // expects 3.
    const auto device = ApiDeviceInfoVo::fromJson(Json::parse(std::string(R"({"camCount":)") + GetParam().json + "}"));
    EXPECT_EQ(device.camCount, GetParam().expected);
}

// -3.7 gives -3, where rounding down would give -4. The two 64-bit limits must be read as
// integers: a double cannot hold 9223372036854775807 and would round it up, out of range.
INSTANTIATE_TEST_SUITE_P(Cases, IntegerDecodingTest,
                         testing::Values(IntegerCase{"4.0", 4}, IntegerCase{"3.7", 3}, IntegerCase{"-3.7", -3},
                                         IntegerCase{"4", 4}, IntegerCase{"-9223372036854775808", INT64_MIN},
                                         IntegerCase{"9223372036854775807", INT64_MAX}));

TEST(RecordDecodingTest, fromJson_envelopeWithoutData_givesEmptyValueOrListWithoutEntries)
{
    const Json json = Json::parse(R"({"code":0,"msg":"ok"})");
    EXPECT_EQ(CommonResultString::fromJson(json).data, std::nullopt);
    // A missing list compares equal to an empty one, so the caller sees no entries; a missing
    // single value stays without a value. An explicit null, as in the customer list below, is
    // treated like a missing key.
    EXPECT_EQ(CommonResultListApiVideoHistoryVo::fromJson(json).data, QList<ApiVideoHistoryVo>());
    EXPECT_EQ(CommonResultApiVideoNodesVo::fromJson(json).data, std::nullopt);
    EXPECT_EQ(CommonResultApiDeviceExpandConfigVo::fromJson(json).data, std::nullopt);
    EXPECT_EQ(CommonResultListApiCustomerVo::fromJson(Json::parse(R"({"data":null})")).data,
              QList<ApiCustomerVo>());
    EXPECT_EQ(CommonResultString::fromJson(json).msg, QStringLiteral("ok"));
}

TEST(RecordDecodingTest, fromJson_codeWithFraction_truncatesAndAbsentCodeStaysEmpty)
{
    // The fraction is dropped, not rounded, so 0.9 becomes 0, the code that the hub's successful
    // answers carry. An absent code stays empty and so can be told from 0.
    EXPECT_EQ(CommonResultString::fromJson(Json::parse(R"({"code":0.9})")).code, 0);
    EXPECT_EQ(CommonResultString::fromJson(Json::parse(R"({"code":0.0})")).code, 0);
    EXPECT_EQ(CommonResultString::fromJson(Json::parse(R"({"msg":"x"})")).code, std::nullopt);
}

TEST(RecordDecodingTest, fromJson_lenientKinds_keepValuesAsDecoded)
{
    // A real field takes an integer, so 60 is read as 60.0. The wrong kinds in the failure table,
    // such as the text "60", are still refused.
    const auto shadow = ApiDeviceShadowVo::fromJson(Json::parse(R"({"deviceData":{"speed":60,"num":7}})"));
    ASSERT_TRUE(shadow.deviceData);
    EXPECT_EQ(shadow.deviceData->speed, 60.0);
    EXPECT_EQ(shadow.deviceData->num, 7);
    EXPECT_EQ(shadow.expand, std::nullopt);
    EXPECT_EQ(ApiDeviceShadowVo::fromJson(Json::parse(R"({"deviceData":null})")).deviceData, std::nullopt);

    // This field keeps whatever JSON it is given, here a bare number, without converting it.
    const auto config = ApiDeviceExpandConfigVo::fromJson(Json::parse(R"({"channelMosaic":123})"));
    EXPECT_EQ(config.channelMosaic, Json(123));

    // The reverse case also holds: an integer field takes 2.0.
    const auto segment = ApiVideoHistoryVo::fromJson(Json::parse(R"({"fileSize":12,"channelId":2.0})"));
    EXPECT_EQ(segment.fileSize, 12.0);
    EXPECT_EQ(segment.channelId, 2);
}

TEST(RecordDecodingTest, fromJson_keysMatchExactly_otherKeysIgnored)
{
    // "$default" and "NodeName" differ from the real keys by one character or by case, and are
    // passed over without an error. The field is called default_ because `default` is a C++
    // keyword; its key in the JSON has no underscore.
    const auto node = ApiNodesVo::fromJson(Json::parse(R"({"$default":true,"NodeName":"x","nodeValue":"v"})"));
    EXPECT_EQ(node.default_, std::nullopt);
    EXPECT_EQ(node.nodeName, std::nullopt);
    EXPECT_EQ(node.nodeValue, QStringLiteral("v"));
    EXPECT_EQ(ApiCustomerVo::fromJson(Json::parse(R"({"leaf":true,"extra":{"deep":[1]}})")).leaf, true);
}

TEST(RecordDecodingTest, fromJson_keysInAnyOrder_decodesEveryField)
{
    // The keys come in another order than the fields are declared in. The key for nodeName is left
    // out, so the comparison also requires that field to stay empty.
    const auto node = ApiNodesVo::fromJson(Json::parse(R"({"nodeOrder":"3","nodeValue":"v","default":false})"));
    EXPECT_EQ(node, (ApiNodesVo{.default_ = false, .nodeValue = QStringLiteral("v"), .nodeOrder = QStringLiteral("3")}));
}

TEST(RecordDecodingTest, fromJson_utf8Text_decodesNonAsciiText)
{
    // This overload takes the raw bytes and parses them itself, so the test covers the way from
    // UTF-8 to QString as a whole.
    const auto customer = ApiCustomerVo::fromJson(QByteArray(R"({"customerName":"Şoför 司机"})"));
    EXPECT_EQ(customer.customerName, QString::fromUtf8("Şoför 司机"));
}

TEST(RecordDecodingTest, fromJson_textThatIsNotJson_raisesConversionError)
{
    // A cut-off text, a number beyond the range of a double and an empty text all fail in parsing,
    // before any field is read. The caller still gets the conversion exception, not the parser's
    // own.
    for (const char *text : {"{\"id\":", "{\"camCount\":1e400}", ""})
        EXPECT_THROW(ApiDeviceInfoVo::fromJson(QByteArrayView(text)), RecordConversionException) << text;
}

TEST(RecordConversionExceptionTest, toString_stringCode_hasFourLines)
{
    try {
        (void)CommonResultString::fromJson(Json::parse(R"({"code":"0"})"));
        FAIL();
    } catch (const RecordConversionException &error) {
        // The lines are the exception's name, the record, the key and the message. Expecting four
        // also means that the message itself has no line break.
        const QStringList lines = error.toString().split(u'\n');
        ASSERT_EQ(lines.size(), 4);
        EXPECT_EQ(lines[0], QStringLiteral("RecordConversionException"));
        EXPECT_EQ(lines[1], QStringLiteral("Could not create `CommonResultString`."));
        EXPECT_EQ(lines[2], QStringLiteral("There is a problem with \"code\"."));
        EXPECT_EQ(lines[3].toStdString(), error.message());
        // The exception keeps the JSON that failed, so a handler can look at it or log it.
        EXPECT_EQ(error.json(), Json::parse(R"({"code":"0"})"));
    }
}

TEST(RecordConversionExceptionTest, what_withoutKeyOrType_leavesTheirLinesOut)
{
    // With neither a type nor a key, the two middle lines are left out entirely instead of being
    // printed with blanks.
    const RecordConversionException error(Json(), std::nullopt, std::nullopt, "fault");
    EXPECT_STREQ(error.what(), "RecordConversionException\nfault");
}

} // namespace
