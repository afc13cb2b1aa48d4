#pragma once

#include "tolvex/hub/client/hub_http_client.h"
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
    static std::shared_ptr<VirIdeVodiduv> create(
        QUrl baseUrl, HubTimeouts timeouts, std::vector<std::shared_ptr<HubInterceptor>> interceptors);

    /// `data`: the session token.
    state::Task<HubAnswer<CommonResultString>> v2SystemLoginPost(const LoginCommand &request);
    /// `data`: the session token.
    state::Task<HubAnswer<CommonResultString>> v2OpenapiSystemCreateTokenPost(
        const ApiCreateTokenCommand &request);
    /// Without `customerId`: the signed-in root customer.
    state::Task<HubAnswer<CommonResultListApiCustomerVo>> v2OpenapiCustomerTreePost(
        const ApiCustomerTreeQuery &request);
    state::Task<HubAnswer<CommonResultPageResultApiDeviceInfoVo>> v2OpenapiDevicePagePost(
        const ApiDevicePageQuery &request);
    state::Task<HubAnswer<CommonResultListApiDeviceInfoVo>> v2OpenapiDeviceListPost(
        const ApiDeviceListQuery &request);
    state::Task<HubAnswer<CommonResultListApiDeviceShadowVo>> v2OpenapiDeviceShadowCustomerPost(
        const ApiDeviceShadowCustomerQuery &request);
    state::Task<HubAnswer<CommonResultApiDeviceExpandConfigVo>> v2OpenapiDeviceExpandInfoPost(
        const ApiDeviceExpandConfigQuery &request);
    state::Task<HubAnswer<CommonResult>> v2OpenapiDeviceExpandSaveChannelMosaicPost(
        const ApiDeviceChannelMosaicSaveCommand &request);
    /// Copies the device's stored mosaics to the devices of its model.
    state::Task<HubAnswer<CommonResult>> v2OpenapiDeviceExpandSyncChannelMosaicPost(
        const ApiDeviceChannelMosaicSyncCommand &request);
    /// Sends the empty ApiUserSettingsQuery.
    state::Task<HubAnswer<CommonResultApiUserSetVo>> v2OpenapiUserSettingInfoPost();
    /// Sent without body and without content type.
    state::Task<HubAnswer<CommonResultApiVideoNodesVo>> v2OpenapiVideoNodesPost();
    /// `data`: the live stream address.
    state::Task<HubAnswer<CommonResultString>> v2OpenapiVideoLivePost(const ApiVideoLiveCommand &request);
    state::Task<HubAnswer<CommonResultListApiVideoHistoryVo>> v2OpenapiVideoHistoryListPost(
        const ApiVideoHistoryQuery &request);
    state::Task<HubAnswer<CommonResultApiVideoHistoryM3u8Vo>> v2OpenapiVideoHistoryReplayM3u8Post(
        const ApiVideoHistoryReplayCommand &request);
    state::Task<HubAnswer<CommonResult>> v2OpenapiVideoHistoryReplaySetPost(
        const ApiVideoHistoryReplaySetCommand &request);
    /// `data`: the id of the new upload task.
    state::Task<HubAnswer<ApiTaskResultString>> v2OpenapiVideoHistoryUploadPost(
        const ApiVideoUploadCommand &request);
    state::Task<HubAnswer<CommonResultPageResultApiVideoHistoryFileVo>> v2OpenapiVideoHistoryUploadTaskPost(
        const ApiVideoHistoryPageQuery &request);
    state::Task<HubAnswer<CommonResult>> v2OpenapiVideoHistoryUploadStopPost(
        const ApiVideoUploadStopCommand &request);
    /// Deletes the task and its stored file.
    state::Task<HubAnswer<CommonResult>> v2OpenapiVideoHistoryTaskDeletePost(
        const ApiVideoHistoryDeleteCommand &request);

private:
    explicit VirIdeVodiduv(std::unique_ptr<HubHttpClient> http);

    template<class T, class R> state::Task<HubAnswer<T>> call(const char *path, const R &request);
    template<class T> state::Task<HubAnswer<T>> callWithoutBody(const char *path);

    std::unique_ptr<HubHttpClient> m_http;
};

} // namespace tolvex::hub
