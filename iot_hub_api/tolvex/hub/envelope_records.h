#pragma once

#include "tolvex/hub/page_records.h"

namespace tolvex::hub {

#define TOLVEX_FIELDS_ENVELOPE(F)                                                                 \
    F(Integer, code, "code")                                                                       \
    F(Data, data, "data")                                                                          \
    F(Text, msg, "msg")

/// The service's answer: `code` 0 means success, `data` is the result, `msg` the service's
/// message. Envelopes with the same kind of `data` are still types of their own.
template <class Data, RecordName TypeName>
struct Envelope
{
    TOLVEX_RECORD_BODY(Envelope, TypeName.view(), TOLVEX_FIELDS_ENVELOPE)
    TOLVEX_RECORD_DECODING(Envelope)

    /// `fromJson` as a function value, the builder that the response conversion looks up.
    static constexpr auto fromJsonFactory() { return static_cast<Envelope (*)(const Json &)>(&Envelope::fromJson); }
};

using CommonResult = Envelope<RawJson, "CommonResult">;
using CommonResultString = Envelope<Text, "CommonResultString">;
using ApiTaskResultString = Envelope<Text, "ApiTaskResultString">;
using CommonResultApiDeviceExpandConfigVo =
    Envelope<Nested<ApiDeviceExpandConfigVo>, "CommonResultApiDeviceExpandConfigVo">;
using CommonResultApiUserSetVo = Envelope<Nested<ApiUserSetVo>, "CommonResultApiUserSetVo">;
using CommonResultApiVideoNodesVo = Envelope<Nested<ApiVideoNodesVo>, "CommonResultApiVideoNodesVo">;
using CommonResultApiVideoHistoryM3u8Vo =
    Envelope<Nested<ApiVideoHistoryM3u8Vo>, "CommonResultApiVideoHistoryM3u8Vo">;
using CommonResultListApiCustomerVo = Envelope<RecordList<ApiCustomerVo>, "CommonResultListApiCustomerVo">;
using CommonResultListApiDeviceInfoVo =
    Envelope<RecordList<ApiDeviceInfoVo>, "CommonResultListApiDeviceInfoVo">;
using CommonResultListApiDeviceShadowVo =
    Envelope<RecordList<ApiDeviceShadowVo>, "CommonResultListApiDeviceShadowVo">;
using CommonResultListApiVideoHistoryVo =
    Envelope<RecordList<ApiVideoHistoryVo>, "CommonResultListApiVideoHistoryVo">;
using CommonResultPageResultApiDeviceInfoVo =
    Envelope<Nested<PageResultApiDeviceInfoVo>, "CommonResultPageResultApiDeviceInfoVo">;
using CommonResultPageResultApiVideoHistoryFileVo =
    Envelope<Nested<PageResultApiVideoHistoryFileVo>, "CommonResultPageResultApiVideoHistoryFileVo">;

/// The text form of a replay address answer: the compact JSON text of its `toJson` object.
QString toString(const CommonResultApiVideoHistoryM3u8Vo &result);

} // namespace tolvex::hub
