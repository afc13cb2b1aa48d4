/*
 * Checks that decoding a record and encoding it again loses nothing, and that equality and hashing
 * agree with each other. Sample JSON is generated from each record's own fields() list, with a
 * value picked by the type of the member, so the typed tests need no hand-written data. They run
 * once for every type in Decodable. The plain tests after them settle what equality means where it
 * is not obvious: key order, number form, list order and unset against empty.
 */
#include "tolvex/hub/records.h"

#include <gtest/gtest.h>

using namespace tolvex::hub;

namespace {

// A JSON object for record R with every field filled by a value of its kind, nested records and
// lists of records included.
template <class R>
Json sampleJson();

// A JSON object for record R with every key set to null.
template <class R>
Json nullsJson()
{
    // The fold visits the fields in the order of fields(), and assigning through a new key appends
    // it, so the object has the key order that toJson writes.
    Json json = Json::object();
    std::apply([&](const auto &...field) { ((json[std::string(field.key)] = nullptr), ...); }, R::fields());
    return json;
}

// Left undefined on purpose of the lookup: a member type without a specialization below stops the
// build instead of being skipped.
template <class T>
struct Sample;

template <>
struct Sample<Text>
{
    // Accents, Chinese characters and %2 would come out changed if a step used a one-byte encoding
    // or passed the text through QString::arg.
    static Json value() { return "Ünïcödé 司机 %2"; }
};

template <>
struct Sample<Integer>
{
    static Json value() { return -42; }
};

template <>
struct Sample<Real>
{
    // Exactly representable in binary, so its printed form is the same after the round trip.
    static Json value() { return 41.25; }
};

template <>
struct Sample<Flag>
{
    static Json value() { return true; }
};

template <>
struct Sample<Json>
{
    // Key b stands before a, so sorting the keys anywhere on the way would change the dumped text.
    static Json value() { return Json::parse(R"({"b":[1,"x",null],"a":{"c":false}})"); }
};

template <class R>
struct Sample<std::optional<R>>
{
    static Json value() { return sampleJson<R>(); }
};

// More specialized than the template for a single optional record, so the compiler prefers it for
// lists.
template <class R>
struct Sample<std::optional<QList<R>>>
{
    // The second entry has only nulls, which shows that such a record keeps its place in the list.
    static Json value() { return Json::array({sampleJson<R>(), nullsJson<R>()}); }
};

template <class R>
Json sampleJson()
{
    Json json = Json::object();
    // The member access is an unevaluated operand, so no record is built; it yields a reference
    // type, and the reference must be stripped before a Sample specialization can match. Nested
    // records come back here through Sample, which is why this function is declared ahead of it.
    std::apply([&](const auto &...field) {
        ((json[std::string(field.key)] = Sample<std::remove_cvref_t<decltype(R{}.*field.member)>>::value()), ...);
    }, R::fields());
    return json;
}

// A type in Decodable needs fields(), fromJson, toJson, == and a seeded qHash; a record missing
// from that list is not run through the typed tests.
template <class R>
class RecordRoundTripTest : public testing::Test
{
};

using Decodable = testing::Types<
    ApiCustomerVo, ApiDeviceInfoVo, ApiDeviceShadowVo, ApiDeviceDataVo, ApiDeviceExpandVo, ApiDeviceExpandConfigVo,
    ApiVideoHistoryVo, ApiVideoHistoryFileVo, ApiVideoHistoryM3u8Vo, ApiVideoNodesVo, ApiNodesVo, ApiUserSetVo,
    PageResultApiDeviceInfoVo, PageResultApiVideoHistoryFileVo, CommonResult, CommonResultString, ApiTaskResultString,
    CommonResultApiDeviceExpandConfigVo, CommonResultApiUserSetVo, CommonResultApiVideoNodesVo,
    CommonResultApiVideoHistoryM3u8Vo, CommonResultListApiCustomerVo, CommonResultListApiDeviceInfoVo,
    CommonResultListApiDeviceShadowVo, CommonResultListApiVideoHistoryVo, CommonResultPageResultApiDeviceInfoVo,
    CommonResultPageResultApiVideoHistoryFileVo>;
TYPED_TEST_SUITE(RecordRoundTripTest, Decodable);

TYPED_TEST(RecordRoundTripTest, fromJson_fullObject_encodesTheSameJsonAndDecodesEqual)
{
    const Json json = sampleJson<TypeParam>();
    const TypeParam decoded = TypeParam::fromJson(json);
    const Json encoded = decoded.toJson();
    // Compared as text, so a changed key order or number form fails too.
    EXPECT_EQ(encoded.dump(), json.dump());
    const TypeParam again = TypeParam::fromJson(encoded);
    EXPECT_EQ(again, decoded);
    EXPECT_EQ(qHash(again), qHash(decoded));
    // Rules out an == that answers true for every pair, which would let the equality check above
    // pass for nothing.
    EXPECT_FALSE(again == TypeParam{});
}

TYPED_TEST(RecordRoundTripTest, fromJson_emptyObject_roundTripsToEqualRecord)
{
    // Not compared with a default record, because decoding gives missing lists as empty while a
    // default record has them unset.
    const TypeParam decoded = TypeParam::fromJson(Json::object());
    const TypeParam again = TypeParam::fromJson(decoded.toJson());
    EXPECT_EQ(again, decoded);
    EXPECT_EQ(qHash(again, 7), qHash(decoded, 7));
}

TYPED_TEST(RecordRoundTripTest, fromJson_fieldsDifferingByOne_areNotEqual)
{
    const TypeParam full = TypeParam::fromJson(sampleJson<TypeParam>());
    const auto fieldCount = std::tuple_size_v<decltype(TypeParam::fields())>;
    for (std::size_t index = 0; index < fieldCount; ++index) {
        // A fresh sample on each turn, so that exactly one field differs from full.
        Json json = sampleJson<TypeParam>();
        auto entry = json.begin();
        // Stays inside the object because sampleJson adds one entry per field; two fields sharing
        // a key would leave fewer entries than fieldCount.
        std::advance(entry, index);
        *entry = nullptr;
        const TypeParam other = TypeParam::fromJson(json);
        EXPECT_FALSE(other == full) << "field " << entry.key();
    }
}

TEST(RecordEqualityTest, equality_keyOrderOfSource_doesNotMatter)
{
    const auto a = ApiDeviceShadowVo::fromJson(
        Json::parse(R"({"deviceData":{"deviceId":"1","lat":1.5},"expand":{"status":true}})"));
    const auto b = ApiDeviceShadowVo::fromJson(
        Json::parse(R"({"expand":{"status":true},"deviceData":{"lat":1.5,"deviceId":"1"}})"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
}

// Raw JSON keeps its source order and number form, yet == and qHash must look past both: 2 equals
// 2.0 and must hash the same. The last check shows that a different number, 3 for 2, still counts.
TEST(RecordEqualityTest, equality_rawObjectsInAnotherOrderOrNumberForm_areEqualAndHashAlike)
{
    const auto a = ApiDeviceExpandConfigVo::fromJson(Json::parse(R"({"channelMosaic":{"a":1,"b":[2]}})"));
    const auto b = ApiDeviceExpandConfigVo::fromJson(Json::parse(R"({"channelMosaic":{"b":[2.0],"a":1}})"));
    EXPECT_EQ(a, b);
    EXPECT_EQ(qHash(a), qHash(b));
    EXPECT_FALSE(a == ApiDeviceExpandConfigVo::fromJson(Json::parse(R"({"channelMosaic":{"a":1,"b":[3]}})")));
}

TEST(RecordEqualityTest, equality_pageRecordsInAnotherOrder_areNotEqual)
{
    const auto a = PageResultApiDeviceInfoVo::fromJson(Json::parse(R"({"records":[{"id":"1"},{"id":"2"}]})"));
    const auto b = PageResultApiDeviceInfoVo::fromJson(Json::parse(R"({"records":[{"id":"2"},{"id":"1"}]})"));
    EXPECT_FALSE(a == b);
}

// An unset list differs from an empty one, and a text set to a null QString differs from a text
// that was not set.
TEST(RecordEqualityTest, equality_emptyListAndListWithoutEntries_differ)
{
    EXPECT_FALSE(ApiVideoNodesVo{} == ApiVideoNodesVo::fromJson(Json::object()));
    EXPECT_FALSE(ApiCustomerVo{.customerName = QString()} == ApiCustomerVo{});
}

// Both encode to the same JSON, but comparing them does not compile, and the record's type takes
// part in the hash.
TEST(RecordEqualityTest, equality_stringAndTaskEnvelopes_areTypesOfTheirOwn)
{
    static_assert(!std::equality_comparable_with<CommonResultString, ApiTaskResultString>);
    const Json json = Json::parse(R"({"code":0,"data":"t1"})");
    EXPECT_EQ(CommonResultString::fromJson(json).toJson(), ApiTaskResultString::fromJson(json).toJson());
    EXPECT_NE(qHash(CommonResultString::fromJson(json)), qHash(ApiTaskResultString::fromJson(json)));
}

TEST(RecordRoundTripTest, fromJson_storedDownloadRecordWithEmptyTexts_decodesEqual)
{
    const ApiVideoHistoryFileVo stored{.id = "t1", .deviceId = "860000000000001", .channelId = 2, .status = 3,
                                       .fileSize = 12.5, .fileUploadSize = 12.5};
    // The nested braces make an object with the one key fileVo, as each inner pair starts with a
    // text.
    const Json metadata = {{"fileVo", stored.toJson()}};
    const QByteArray text = QByteArray::fromStdString(Json::parse(metadata.dump()).at("fileVo").dump());
    EXPECT_EQ(ApiVideoHistoryFileVo::fromJson(QByteArrayView(text)), stored);
}

} // namespace
