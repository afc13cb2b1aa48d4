#pragma once

#include "tolvex/hub/client/hub_http_client.h"
#include "tolvex/hub/generated_mapping.h"
#include "tolvex/hub/records.h"

namespace tolvex::hub {

/// The typed client of the service: one method per operation, each a POST of its request
/// record under the base address that completes with the status and the decoded envelope.
/// Only a failed request (HubTransportError) or an undecodable body raises; a status outside
/// 200 to 299 arrives as an answer without body whose error is the body text.
///
///     const auto api = ref.read(iotHubProvider);
///     const HubAnswer<CommonResultListApiCustomerVo> answer =
///         co_await api->v2OpenapiCustomerTreePost(ApiCustomerTreeQuery{.customerId = id});
///     if (!answer.succeeded()) ...
class VirIdeVodiduv
{
public:
    /// The one client of the run, over `baseUrl` (path "/gps"), with its interceptors in order.
    static std::shared_ptr<VirIdeVodiduv> create(QUrl baseUrl, HubTimeouts timeouts,
                                                 std::vector<std::shared_ptr<HubInterceptor>> interceptors);

    /// `data`: the session token.
    state::Task<HubAnswer<CommonResultString>> v2SystemLoginPost(const LoginCommand &request)
    {
        return call<CommonResultString>("/v2/system/login", request);
    }
    /// `data`: the session token.
    state::Task<HubAnswer<CommonResultString>> v2OpenapiSystemCreateTokenPost(const ApiCreateTokenCommand &request)
    {
        return call<CommonResultString>("/v2/openapi/system/createToken", request);
    }
    /// Without `customerId`: the signed-in root customer.
    state::Task<HubAnswer<CommonResultListApiCustomerVo>> v2OpenapiCustomerTreePost(const ApiCustomerTreeQuery &request)
    {
        return call<CommonResultListApiCustomerVo>("/v2/openapi/customer/tree", request);
    }
    state::Task<HubAnswer<CommonResultPageResultApiDeviceInfoVo>> v2OpenapiDevicePagePost(const ApiDevicePageQuery &request)
    {
        return call<CommonResultPageResultApiDeviceInfoVo>("/v2/openapi/device/page", request);
    }
    state::Task<HubAnswer<CommonResultListApiDeviceInfoVo>> v2OpenapiDeviceListPost(const ApiDeviceListQuery &request)
    {
        return call<CommonResultListApiDeviceInfoVo>("/v2/openapi/device/list", request);
    }
    state::Task<HubAnswer<CommonResultListApiDeviceShadowVo>> v2OpenapiDeviceShadowCustomerPost(const ApiDeviceShadowCustomerQuery &request)
    {
        return call<CommonResultListApiDeviceShadowVo>("/v2/openapi/device/shadow/customer", request);
    }
    state::Task<HubAnswer<CommonResultApiDeviceExpandConfigVo>> v2OpenapiDeviceExpandInfoPost(const ApiDeviceExpandConfigQuery &request)
    {
        return call<CommonResultApiDeviceExpandConfigVo>("/v2/openapi/device/expand/info", request);
    }
    state::Task<HubAnswer<CommonResult>> v2OpenapiDeviceExpandSaveChannelMosaicPost(const ApiDeviceChannelMosaicSaveCommand &request)
    {
        return call<CommonResult>("/v2/openapi/device/expand/save/channel/mosaic", request);
    }
    /// Copies the device's stored mosaics to the devices of its model.
    state::Task<HubAnswer<CommonResult>> v2OpenapiDeviceExpandSyncChannelMosaicPost(const ApiDeviceChannelMosaicSyncCommand &request)
    {
        return call<CommonResult>("/v2/openapi/device/expand/sync/channel/mosaic", request);
    }
    /// Sends the empty ApiUserSettingsQuery.
    state::Task<HubAnswer<CommonResultApiUserSetVo>> v2OpenapiUserSettingInfoPost() { return call<CommonResultApiUserSetVo>("/v2/openapi/user/setting/info", ApiUserSettingsQuery{}); }
    /// Sent without body and without content type.
    state::Task<HubAnswer<CommonResultApiVideoNodesVo>> v2OpenapiVideoNodesPost() { return callWithoutBody<CommonResultApiVideoNodesVo>("/v2/openapi/video/nodes"); }
    /// `data`: the live stream address.
    state::Task<HubAnswer<CommonResultString>> v2OpenapiVideoLivePost(const ApiVideoLiveCommand &request)
    {
        return call<CommonResultString>("/v2/openapi/video/live", request);
    }
    state::Task<HubAnswer<CommonResultListApiVideoHistoryVo>> v2OpenapiVideoHistoryListPost(const ApiVideoHistoryQuery &request)
    {
        return call<CommonResultListApiVideoHistoryVo>("/v2/openapi/video/history/list", request);
    }
    state::Task<HubAnswer<CommonResultApiVideoHistoryM3u8Vo>> v2OpenapiVideoHistoryReplayM3u8Post(const ApiVideoHistoryReplayCommand &request)
    {
        return call<CommonResultApiVideoHistoryM3u8Vo>("/v2/openapi/video/history/replay/m3u8", request);
    }
    state::Task<HubAnswer<CommonResult>> v2OpenapiVideoHistoryReplaySetPost(const ApiVideoHistoryReplaySetCommand &request)
    {
        return call<CommonResult>("/v2/openapi/video/history/replaySet", request);
    }
    /// `data`: the id of the new upload task.
    state::Task<HubAnswer<ApiTaskResultString>> v2OpenapiVideoHistoryUploadPost(const ApiVideoUploadCommand &request)
    {
        return call<ApiTaskResultString>("/v2/openapi/video/history/upload", request);
    }
    state::Task<HubAnswer<CommonResultPageResultApiVideoHistoryFileVo>> v2OpenapiVideoHistoryUploadTaskPost(const ApiVideoHistoryPageQuery &request)
    {
        return call<CommonResultPageResultApiVideoHistoryFileVo>("/v2/openapi/video/history/upload/task", request);
    }
    state::Task<HubAnswer<CommonResult>> v2OpenapiVideoHistoryUploadStopPost(const ApiVideoUploadStopCommand &request)
    {
        return call<CommonResult>("/v2/openapi/video/history/upload/stop", request);
    }
    /// Deletes the task and its stored file.
    state::Task<HubAnswer<CommonResult>> v2OpenapiVideoHistoryTaskDeletePost(const ApiVideoHistoryDeleteCommand &request)
    {
        return call<CommonResult>("/v2/openapi/video/history/task/delete", request);
    }

private:
    explicit VirIdeVodiduv(std::unique_ptr<HubHttpClient> http);

    template<class T, class R>
    state::Task<HubAnswer<T>> call(const char *path, const R &request)
    {
        generatedMapping().registerType<T>();
        return m_http->post<T>(QString::fromLatin1(path), JsonSerializableConverter::requestBody(request));
    }
    template<class T>
    state::Task<HubAnswer<T>> callWithoutBody(const char *path)
    {
        generatedMapping().registerType<T>();
        return m_http->post<T>(QString::fromLatin1(path), std::nullopt);
    }

    std::unique_ptr<HubHttpClient> m_http;
};

} // namespace tolvex::hub
