/*
 * Maps each service operation to a fixed path, a request record and an envelope type, and sends it
 * as a POST through one owned HTTP client. The public methods hold no logic of their own: they
 * pass through one of two private helpers, which first register the envelope type for decoding and
 * then post. The template argument at each call decides how the answer is decoded, so it must
 * match what the service returns on that path.
 */
#include "tolvex/hub/client/vir_ide_vodiduv.h"

#include "tolvex/hub/generated_mapping.h"

namespace tolvex::hub {

// The constructor is private, which std::make_shared could not reach; hence the explicit new
// inside the shared_ptr.
std::shared_ptr<VirIdeVodiduv> VirIdeVodiduv::create(
    QUrl baseUrl, HubTimeouts timeouts, std::vector<std::shared_ptr<HubInterceptor>> interceptors)
{
    return std::shared_ptr<VirIdeVodiduv>(new VirIdeVodiduv(
        std::make_unique<HubHttpClient>(std::move(baseUrl), timeouts, std::move(interceptors))));
}

// Sole owner of the HTTP client, which therefore lives exactly as long as this object.
VirIdeVodiduv::VirIdeVodiduv(std::unique_ptr<HubHttpClient> http) : m_http(std::move(http)) { }

// A plain function, not a coroutine: the type is registered and the request turned into its body
// during the call, before the returned task is awaited. Its definition can stay in this source
// file because only the methods below use it.
template<class T, class R> state::Task<HubAnswer<T>> VirIdeVodiduv::call(const char *path, const R &request)
{
    // Must come before the post, since the decoder looks up the builder by type when the answer
    // arrives and finds none for an unregistered type. Repeated calls keep the first entry.
    generatedMapping().registerType<T>();
    return m_http->post<T>(QString::fromLatin1(path), JsonSerializableConverter::requestBody(request));
}
// T appears only in the return type, so callers have to name it. The std::nullopt stands for no
// body at all, which differs from an empty record.
template<class T> state::Task<HubAnswer<T>> VirIdeVodiduv::callWithoutBody(const char *path)
{
    generatedMapping().registerType<T>();
    return m_http->post<T>(QString::fromLatin1(path), std::nullopt);
}

state::Task<HubAnswer<CommonResultString>> VirIdeVodiduv::v2SystemLoginPost(const LoginCommand &request)
{
    return call<CommonResultString>("/v2/system/login", request);
}

// Shares its envelope type with the login above, so both use the same entry in the mapping.
state::Task<HubAnswer<CommonResultString>> VirIdeVodiduv::v2OpenapiSystemCreateTokenPost(
    const ApiCreateTokenCommand &request)
{
    return call<CommonResultString>("/v2/openapi/system/createToken", request);
}

state::Task<HubAnswer<CommonResultListApiCustomerVo>> VirIdeVodiduv::v2OpenapiCustomerTreePost(
    const ApiCustomerTreeQuery &request)
{
    return call<CommonResultListApiCustomerVo>("/v2/openapi/customer/tree", request);
}

// The envelope's data is one page record here, while the list operation below gets a bare array of
// the same device records.
state::Task<HubAnswer<CommonResultPageResultApiDeviceInfoVo>> VirIdeVodiduv::v2OpenapiDevicePagePost(
    const ApiDevicePageQuery &request)
{
    return call<CommonResultPageResultApiDeviceInfoVo>("/v2/openapi/device/page", request);
}

state::Task<HubAnswer<CommonResultListApiDeviceInfoVo>> VirIdeVodiduv::v2OpenapiDeviceListPost(
    const ApiDeviceListQuery &request)
{
    return call<CommonResultListApiDeviceInfoVo>("/v2/openapi/device/list", request);
}

// Each list element pairs a data part with a status part, both nested records.
state::Task<HubAnswer<CommonResultListApiDeviceShadowVo>> VirIdeVodiduv::v2OpenapiDeviceShadowCustomerPost(
    const ApiDeviceShadowCustomerQuery &request)
{
    return call<CommonResultListApiDeviceShadowVo>("/v2/openapi/device/shadow/customer", request);
}

// The only device query here whose data is a single record rather than a list or page.
state::Task<HubAnswer<CommonResultApiDeviceExpandConfigVo>> VirIdeVodiduv::v2OpenapiDeviceExpandInfoPost(
    const ApiDeviceExpandConfigQuery &request)
{
    return call<CommonResultApiDeviceExpandConfigVo>("/v2/openapi/device/expand/info", request);
}

// CommonResult keeps data as raw JSON, so whatever the service puts there is accepted; callers
// judge success by the code.
state::Task<HubAnswer<CommonResult>> VirIdeVodiduv::v2OpenapiDeviceExpandSaveChannelMosaicPost(
    const ApiDeviceChannelMosaicSaveCommand &request)
{
    return call<CommonResult>("/v2/openapi/device/expand/save/channel/mosaic", request);
}

state::Task<HubAnswer<CommonResult>> VirIdeVodiduv::v2OpenapiDeviceExpandSyncChannelMosaicPost(
    const ApiDeviceChannelMosaicSyncCommand &request)
{
    return call<CommonResult>("/v2/openapi/device/expand/sync/channel/mosaic", request);
}

state::Task<HubAnswer<CommonResultApiUserSetVo>> VirIdeVodiduv::v2OpenapiUserSettingInfoPost()
{
    // The temporary query lives until the end of this full expression, by which time call() has
    // already built the body from it.
    return call<CommonResultApiUserSetVo>("/v2/openapi/user/setting/info", ApiUserSettingsQuery {});
}

state::Task<HubAnswer<CommonResultApiVideoNodesVo>> VirIdeVodiduv::v2OpenapiVideoNodesPost()
{
    // Unlike the settings query above, which posts an empty record, this one passes no body.
    return callWithoutBody<CommonResultApiVideoNodesVo>("/v2/openapi/video/nodes");
}

state::Task<HubAnswer<CommonResultString>> VirIdeVodiduv::v2OpenapiVideoLivePost(
    const ApiVideoLiveCommand &request)
{
    return call<CommonResultString>("/v2/openapi/video/live", request);
}

state::Task<HubAnswer<CommonResultListApiVideoHistoryVo>> VirIdeVodiduv::v2OpenapiVideoHistoryListPost(
    const ApiVideoHistoryQuery &request)
{
    return call<CommonResultListApiVideoHistoryVo>("/v2/openapi/video/history/list", request);
}

// Its envelope is the one with a toString overload, which gives the answer as compact JSON text.
state::Task<HubAnswer<CommonResultApiVideoHistoryM3u8Vo>> VirIdeVodiduv::v2OpenapiVideoHistoryReplayM3u8Post(
    const ApiVideoHistoryReplayCommand &request)
{
    return call<CommonResultApiVideoHistoryM3u8Vo>("/v2/openapi/video/history/replay/m3u8", request);
}

state::Task<HubAnswer<CommonResult>> VirIdeVodiduv::v2OpenapiVideoHistoryReplaySetPost(
    const ApiVideoHistoryReplaySetCommand &request)
{
    return call<CommonResult>("/v2/openapi/video/history/replaySet", request);
}

// Has the same shape as CommonResultString but is a distinct type, so it is registered under its
// own entry.
state::Task<HubAnswer<ApiTaskResultString>> VirIdeVodiduv::v2OpenapiVideoHistoryUploadPost(
    const ApiVideoUploadCommand &request)
{
    return call<ApiTaskResultString>("/v2/openapi/video/history/upload", request);
}

// Returns a page of file records, in contrast to the plain list that the history query returns.
state::Task<HubAnswer<CommonResultPageResultApiVideoHistoryFileVo>>
VirIdeVodiduv::v2OpenapiVideoHistoryUploadTaskPost(const ApiVideoHistoryPageQuery &request)
{
    return call<CommonResultPageResultApiVideoHistoryFileVo>(
        "/v2/openapi/video/history/upload/task", request);
}

state::Task<HubAnswer<CommonResult>> VirIdeVodiduv::v2OpenapiVideoHistoryUploadStopPost(
    const ApiVideoUploadStopCommand &request)
{
    return call<CommonResult>("/v2/openapi/video/history/upload/stop", request);
}

state::Task<HubAnswer<CommonResult>> VirIdeVodiduv::v2OpenapiVideoHistoryTaskDeletePost(
    const ApiVideoHistoryDeleteCommand &request)
{
    return call<CommonResult>("/v2/openapi/video/history/task/delete", request);
}

} // namespace tolvex::hub
