/*
 * Pins the exact JSON text that the hub's records are written to. Each row of the two tables pairs
 * a record already turned into Json with the text it must dump to, and one parameterized test
 * compares them. The Requests rows encode records filled in code. Most Answers rows first decode a
 * piece of JSON, so they show what fromJson fills in as well as what toJson writes. A last test
 * checks that toString gives the same compact form for a whole envelope.
 */
#include "tolvex/hub/records.h"

#include <gtest/gtest.h>

using namespace tolvex::hub;

namespace {

// The record is encoded while its row is built, so records of unrelated types share one table and
// the test body needs no type parameter.
struct EncodingCase
{
    // Becomes the last part of the test's name, so GoogleTest needs it to be unique within its
    // table and made of letters, digits and underscores.
    const char *name;
    Json json;
    // Has no spaces between tokens, because dump() without an indent writes none. Long texts are
    // split into adjacent raw literals, which the compiler joins into one.
    const char *expected;
};

// Carries no state; both tables below instantiate this suite, and their prefixes keep the test
// names apart.
class RequestEncodingTest : public testing::TestWithParam<EncodingCase>
{
};

// Compared as text, so that key order and the integer or real form of numbers count.
TEST_P(RequestEncodingTest, toJson_request_writesEveryKeyInFieldOrder)
{
    EXPECT_EQ(GetParam().json.dump(), GetParam().expected);
}

// Digits held as text: the rows expect it in quotes, unlike channelId, which is written as a bare
// number.
const QString imei = QStringLiteral("860000000000001");

// An unset field is written as null rather than left out, so ApiCustomerTreeQuery{} gives
// {"customerId":null}, while ApiUserSettingsQuery{} has no key to write and gives {}. Zero and
// false count as values: pageIndex 0 and subsumption false appear as such. The number form follows
// the field's type: fileSize set to 12 comes out as 12.0, channelId set to 1 as 1. In taskPage,
// deviceIds is a single text, not an array.
INSTANTIATE_TEST_SUITE_P(
    Requests, RequestEncodingTest,
    testing::Values(
        EncodingCase{"customerTreeRoot", ApiCustomerTreeQuery{}.toJson(), R"({"customerId":null})"},
        EncodingCase{"shadowCustomer", ApiDeviceShadowCustomerQuery{.customerId = "c1"}.toJson(),
                     R"({"customerId":"c1"})"},
        EncodingCase{"expandConfig", ApiDeviceExpandConfigQuery{.deviceId = imei}.toJson(),
                     R"({"deviceId":"860000000000001"})"},
        EncodingCase{"mosaicSync", ApiDeviceChannelMosaicSyncCommand{.deviceId = imei}.toJson(),
                     R"({"deviceId":"860000000000001"})"},
        EncodingCase{"mosaicSave",
                     ApiDeviceChannelMosaicSaveCommand{.deviceId = imei, .channelMosaic = QList<qint64>{0, 255, 7}}
                         .toJson(),
                     R"({"deviceId":"860000000000001","channelMosaic":[0,255,7]})"},
        EncodingCase{"deviceList", ApiDeviceListQuery{.customerId = "c1", .subsumption = false}.toJson(),
                     R"({"customerId":"c1","deviceIds":null,"deviceName":null,"deviceType":null,)"
                     R"("activeTimeStart":null,"activeTimeEnd":null,"subsumption":false})"},
        EncodingCase{"devicePage",
                     ApiDevicePageQuery{.pageSize = 50, .pageIndex = 0, .customerId = "c1", .subsumption = false}
                         .toJson(),
                     R"({"pageSize":50,"pageIndex":0,"customerId":"c1","deviceIds":null,"deviceName":null,)"
                     R"("deviceType":null,"activeTimeStart":null,"activeTimeEnd":null,"subsumption":false})"},
        EncodingCase{"login", LoginCommand{.userNo = "op", .password = "c2VjcmV0"}.toJson(),
                     R"({"userNo":"op","password":"c2VjcmV0"})"},
        EncodingCase{"createToken", ApiCreateTokenCommand{.apiKey = "k", .apiSecret = "s"}.toJson(),
                     R"({"apiKey":"k","apiSecret":"s"})"},
        EncodingCase{"userSettings", ApiUserSettingsQuery{}.toJson(), R"({})"},
        EncodingCase{"liveWithoutNode",
                     ApiVideoLiveCommand{.deviceId = imei, .channelId = 2, .bitstreamType = 1}.toJson(),
                     R"({"deviceId":"860000000000001","channelId":2,"bitstreamType":1,"nodeValue":null})"},
        EncodingCase{"historyList",
                     ApiVideoHistoryQuery{.deviceId = imei, .channelId = 1, .startTime = "2026-01-02 00:00:00",
                                          .endTime = "2026-01-02 23:59:59"}
                         .toJson(),
                     R"({"deviceId":"860000000000001","channelId":1,"startTime":"2026-01-02 00:00:00",)"
                     R"("endTime":"2026-01-02 23:59:59"})"},
        EncodingCase{"replaySet",
                     ApiVideoHistoryReplaySetCommand{.deviceId = imei, .channelId = 3, .playbackControl = 2,
                                                     .fastForwardOrBackward = 1}
                         .toJson(),
                     R"({"deviceId":"860000000000001","channelId":3,"playbackControl":2,"fastForwardOrBackward":1})"},
        EncodingCase{"replayWithoutNode",
                     ApiVideoHistoryReplayCommand{.deviceId = imei, .channelId = 3, .playbackType = 0,
                                                  .fastForwardOrBackward = 1, .startTime = "s", .endTime = "e"}
                         .toJson(),
                     R"({"deviceId":"860000000000001","channelId":3,"playbackType":0,"fastForwardOrBackward":1,)"
                     R"("startTime":"s","endTime":"e","nodeValue":null})"},
        EncodingCase{"upload",
                     ApiVideoUploadCommand{.deviceId = imei, .channelId = 1, .startTime = "s", .endTime = "e",
                                           .fileSize = 12}
                         .toJson(),
                     R"({"deviceId":"860000000000001","channelId":1,"startTime":"s","endTime":"e","fileSize":12.0})"},
        EncodingCase{"uploadStop", ApiVideoUploadStopCommand{.uploadId = "t1"}.toJson(), R"({"uploadId":"t1"})"},
        EncodingCase{"taskDelete", ApiVideoHistoryDeleteCommand{.id = "t1"}.toJson(), R"({"id":"t1"})"},
        EncodingCase{"taskPage",
                     ApiVideoHistoryPageQuery{.pageSize = 65535, .pageIndex = 1, .deviceIds = imei,
                                              .fileStartTime = "d 00:00:00", .fileEndTime = "d 23:59:59"}
                         .toJson(),
                     R"({"pageSize":65535,"pageIndex":1,"deviceIds":"860000000000001","status":null,)"
                     R"("startTime":null,"endTime":null,"fileStartTime":"d 00:00:00","fileEndTime":"d 23:59:59",)"
                     R"("taskId":null})"}),
    [](const testing::TestParamInfo<EncodingCase> &info) { return std::string(info.param.name); });

// Decoding turns a missing list into an empty one and leaves other missing fields null:
// {"total":3} comes back with records [] but size null. The empty list comes from fromJson, not
// toJson, since a default ApiVideoNodesVo{} writes null for its lists. Key order comes from the
// record, so default moves ahead of nodeValue although the source has it second. Raw data is the
// exception: it keeps its source order, z before b.
INSTANTIATE_TEST_SUITE_P(
    Answers, RequestEncodingTest,
    testing::Values(
        EncodingCase{"stringEnvelopeOnlyCode", CommonResultString::fromJson(Json::parse(R"({"code":0})")).toJson(),
                     R"({"code":0,"data":null,"msg":null})"},
        EncodingCase{"listEnvelopeOnlyCode",
                     CommonResultListApiVideoHistoryVo::fromJson(Json::parse(R"({"code":0})")).toJson(),
                     R"({"code":0,"data":[],"msg":null})"},
        EncodingCase{"nodeDefaultKeyFirst",
                     ApiNodesVo::fromJson(Json::parse(R"({"nodeValue":"v","default":true})")).toJson(),
                     R"({"default":true,"nodeName":null,"nodeValue":"v","nodeOrder":null})"},
        EncodingCase{"nodesOnlyLive", ApiVideoNodesVo::fromJson(Json::parse(R"({"liveNodes":[{}]})")).toJson(),
                     R"({"liveNodes":[{"default":null,"nodeName":null,"nodeValue":null,"nodeOrder":null}],)"
                     R"("talkNodes":[],"replayNodes":[]})"},
        EncodingCase{"pageWithoutRecords", PageResultApiDeviceInfoVo::fromJson(Json::parse(R"({"total":3})")).toJson(),
                     R"({"records":[],"total":3,"size":null,"current":null})"},
        EncodingCase{"emptyListNotDecoded", ApiVideoNodesVo{}.toJson(),
                     R"({"liveNodes":null,"talkNodes":null,"replayNodes":null})"},
        EncodingCase{"rawDataUnchanged",
                     CommonResult::fromJson(Json::parse(R"({"code":1,"data":{"z":[1,"a"],"b":null},"msg":"m"})"))
                         .toJson(),
                     R"({"code":1,"data":{"z":[1,"a"],"b":null},"msg":"m"})"}),
    [](const testing::TestParamInfo<EncodingCase> &info) { return std::string(info.param.name); });

// The spaces of the source do not survive, the nested record is written as an object rather than
// as quoted text, and the missing websocketUrl shows up as null.
TEST(EnvelopeTextFormTest, toString_replayAddresses_isCompactJsonWithNestedData)
{
    const auto result = CommonResultApiVideoHistoryM3u8Vo::fromJson(
        Json::parse(R"({ "code": 0, "data": { "m3u8Url": "http://h/p.m3u8" }, "msg": "ok" })"));
    EXPECT_EQ(toString(result),
              QStringLiteral(R"({"code":0,"data":{"m3u8Url":"http://h/p.m3u8","websocketUrl":null},"msg":"ok"})"));
}

} // namespace
