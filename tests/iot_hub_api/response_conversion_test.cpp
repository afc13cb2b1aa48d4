/*
 * Follows an answer body from bytes to a typed record. The converter parses the body and hands it
 * to the decoder, which finds the record's factory in the mapping, so a type must be registered
 * before its first non-empty body is converted. The tests cover that path and the ways it ends
 * early: no body, a body that is not an object, a type without a factory, and an object that does
 * not fit its record.
 */
#include "tolvex/hub/json_serializable_converter.h"
#include "tolvex/hub/records.h"

#include <gtest/gtest.h>

using namespace tolvex::hub;

namespace {

class ResponseConversionTest : public testing::Test
{
protected:
    // Declared first because members are built in order of declaration: the decoder takes the
    // mapping and the converter takes the decoder. It starts empty, so each test registers the
    // types it needs.
    GeneratedMapping mapping;
    CustomJsonDecoder decoder{mapping};
    JsonSerializableConverter converter{decoder};
};

// No type is registered here, so the empty body has to be answered before any factory is looked
// up.
TEST_F(ResponseConversionTest, convertResponse_emptyBody_givesNoBody)
{
    EXPECT_EQ(converter.convertResponse<CommonResultString>(QByteArrayView()), std::nullopt);
}

TEST_F(ResponseConversionTest, convertResponse_utf8Body_keepsNonAsciiNames)
{
    mapping.registerType<CommonResultListApiCustomerVo>();
    const QByteArray body = QStringLiteral(u"{\"code\":0,\"data\":[{\"customerName\":\"Müşteri 客户\"}]}").toUtf8();
    const auto result = converter.convertResponse<CommonResultListApiCustomerVo>(body);
    // Stops the test before the next line would dereference an empty optional or read from an
    // empty list.
    ASSERT_TRUE(result && result->data && result->data->size() == 1);
    EXPECT_EQ(result->data->first().customerName, QStringLiteral(u"Müşteri 客户"));
}

TEST_F(ResponseConversionTest, convertResponse_envelopeObject_givesEnvelope)
{
    mapping.registerType<CommonResultString>();
    EXPECT_EQ(converter.convertResponse<CommonResultString>(R"({"code":0,"data":"token"})"),
              (CommonResultString{.code = 0, .data = QStringLiteral("token")}));
}

// The decoder must look types up in the mapping while decoding; a copy taken when it was made
// would miss this registration.
TEST_F(ResponseConversionTest, convertResponse_typeRegisteredAfterDecoderWasMade_isFound)
{
    CustomJsonDecoder lateDecoder(mapping);
    mapping.registerType<CommonResult>();
    EXPECT_TRUE(JsonSerializableConverter(lateDecoder).convertResponse<CommonResult>(R"({"code":1})"));
}

TEST_F(ResponseConversionTest, convertResponse_arrayOrText_failsWithTypeMismatch)
{
    mapping.registerType<CommonResultString>();
    const char *const list = "The answer is a list, not a CommonResultString.";
    const char *const text = "The answer is a text, not a CommonResultString.";
    // Bodies that cannot be parsed are reported as text, just like a real JSON string. 1e400 is
    // one of them: it exceeds the range of a double, so the parser rejects the whole object.
    const std::pair<const char *, const char *> cases[] = {{"[]", list}, {"[{\"code\":0}]", list},
        {"not json", text}, {"\"text\"", text}, {"{\"code\":1e400}", text}};
    for (const auto &[body, failure] : cases) {
        try {
            (void)converter.convertResponse<CommonResultString>(body);
            // Reached only when nothing was thrown; unlike FAIL() it lets the remaining cases run.
            ADD_FAILURE() << body;
        } catch (const ResponseConversionError &error) {
            EXPECT_STREQ(error.what(), failure) << body;
        }
    }
}

TEST_F(ResponseConversionTest, convertResponse_unregisteredType_failsWithMissingFactory)
{
    try {
        (void)converter.convertResponse<CommonResultApiUserSetVo>("{}");
        FAIL();
    } catch (const ResponseConversionError &error) {
        EXPECT_STREQ(error.what(),
                     "Could not find factory for type CommonResultApiUserSetVo. Is 'CommonResultApiUserSetVo: "
                     "CommonResultApiUserSetVo.fromJsonFactory' included in the CustomJsonDecoder instance creation "
                     "in bootstrapper?");
    }
}

// The outer object is fine and the error sits two levels down: default holds the text "1", which
// is not converted to a flag.
TEST_F(ResponseConversionTest, convertResponse_objectNotFittingRecord_raisesRecordConversionException)
{
    mapping.registerType<CommonResultApiVideoNodesVo>();
    EXPECT_THROW(converter.convertResponse<CommonResultApiVideoNodesVo>(R"({"data":{"liveNodes":[{"default":"1"}]}})"),
                 RecordConversionException);
}

TEST_F(ResponseConversionTest, decode_arrayWithNulls_dropsTheNulls)
{
    mapping.registerType<CommonResult>();
    // A list decodes to a vector of std::any, each holding one record. Of the four entries two are
    // null, so the third one, with code 2, ends up at index 1.
    const std::any list = decoder.decode<CommonResult>(Json::parse(R"([{"code":1},null,{"code":2},null])"));
    const auto &entries = std::any_cast<const std::vector<std::any> &>(list);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(std::any_cast<CommonResult>(entries[1]).code, 2);
}

TEST_F(ResponseConversionTest, registerType_calledTwice_keepsOneEntry)
{
    mapping.registerType<CommonResult>();
    mapping.registerType<CommonResult>();
    mapping.registerType<CommonResultString>();
    EXPECT_EQ(mapping.size(), 2u);
}

TEST(JsonSerializableConverterTest, requestBody_request_isCompactUtf8Json)
{
    EXPECT_EQ(JsonSerializableConverter::requestBody(ApiUserSettingsQuery{}), QByteArray("{}"));
    EXPECT_EQ(JsonSerializableConverter::requestBody(LoginCommand{.userNo = QStringLiteral(u"Şükrü")}),
              QStringLiteral(u"{\"userNo\":\"Şükrü\",\"password\":null}").toUtf8());
}

} // namespace
