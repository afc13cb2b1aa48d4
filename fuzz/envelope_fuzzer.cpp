// Feeds arbitrary texts to the decoding of every response envelope. Each must either decode or
// raise RecordConversionException (the response conversion may also raise
// ResponseConversionError); any other exception, a crash or a sanitizer report is a finding.
// A decoded envelope must encode and decode again to an equal record with an equal hash.
#include "tolvex/hub/json_serializable_converter.h"
#include "tolvex/hub/records.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace tolvex::hub;

namespace {

template <class T>
void checkRoundTrip(const T &decoded)
{
    const T again = T::fromJson(decoded.toJson());
    if (!(again == decoded) || qHash(again) != qHash(decoded)) {
        std::fprintf(stderr, "%s does not survive encoding: %s\n", T::typeName.data(),
                     compactJsonText(decoded.toJson()).constData());
        std::abort();
    }
}

template <class T>
void decodeEnvelope(const Json &json, QByteArrayView body, const JsonSerializableConverter &converter)
{
    try {
        checkRoundTrip(T::fromJson(json));
    } catch (const RecordConversionException &) {
    }
    try {
        if (const std::optional<T> converted = converter.convertResponse<T>(body))
            checkRoundTrip(*converted);
    } catch (const RecordConversionException &) {
    } catch (const ResponseConversionError &) {
    }
}

template <class... Envelopes>
struct EnvelopeSet
{
    static void registerAll(GeneratedMapping &mapping) { (mapping.registerType<Envelopes>(), ...); }

    static void decodeAll(const Json &json, QByteArrayView body, const JsonSerializableConverter &converter)
    {
        (decodeEnvelope<Envelopes>(json, body, converter), ...);
    }
};

using AllEnvelopes = EnvelopeSet<
    CommonResult, CommonResultString, ApiTaskResultString, CommonResultApiDeviceExpandConfigVo,
    CommonResultApiUserSetVo, CommonResultApiVideoNodesVo, CommonResultApiVideoHistoryM3u8Vo,
    CommonResultListApiCustomerVo, CommonResultListApiDeviceInfoVo, CommonResultListApiDeviceShadowVo,
    CommonResultListApiVideoHistoryVo, CommonResultPageResultApiDeviceInfoVo,
    CommonResultPageResultApiVideoHistoryFileVo>;

const JsonSerializableConverter &converter()
{
    static GeneratedMapping mapping;
    static const CustomJsonDecoder decoder = [] {
        AllEnvelopes::registerAll(mapping);
        return CustomJsonDecoder(mapping);
    }();
    static const JsonSerializableConverter instance(decoder);
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView body(data, qsizetype(size));
    // The text form of a body that is not JSON raises the conversion error too.
    try {
        (void)CommonResultString::fromJson(body);
    } catch (const RecordConversionException &) {
    }
    const Json json = Json::parse(data, data + size, nullptr, false);
    if (json.is_discarded())
        return 0;
    AllEnvelopes::decodeAll(json, body, converter());
    return 0;
}
