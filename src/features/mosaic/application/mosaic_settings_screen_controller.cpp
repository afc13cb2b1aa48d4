/*
 * Runs the two store operations as coroutines that can outlive the notifier asking for them.
 * save() and duplicateToSameModel() set the loading state, pack what the coroutine needs into a
 * StoreRequest and hand it to detach(). When the answer is in, the coroutine first invalidates the
 * expand information if the service accepted, then reports through finish() if the notifier is
 * still alive. Failures of the call are gathered into one exception pointer, which
 * storeFailureDetails() can turn into text.
 */
#include "features/mosaic/application/mosaic_settings_screen_controller.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"
#include "core/state/container.h"
#include "features/devices/application/device_records.h"
#include "features/initialization/iot_hub_provider.h"

#include <QDebug>

namespace tolvex::mosaic {

namespace {

/// What a store request has to do once the service has answered.
struct StoreRequest
{
    std::shared_ptr<hub::VirIdeVodiduv> api;
    // Held as a plain pointer and used after the answer, so the container has to outlive the
    // request.
    state::Container *container = nullptr;
    state::Liveness alive;
    /// Called only while alive.
    std::function<void(std::exception_ptr)> finish;
};

/// Runs task to its end on its own: the request is sent, so its answer is handled even when
/// the editor that asked has gone.
void detach(state::Task<void> task)
{
    // The task lives on the heap because nobody awaits it: its completion callback logs an error
    // that escaped and then frees it.
    auto *owned = new state::Task<void>(std::move(task));
    owned->start([owned](std::exception_ptr error) {
        if (error)
            qDebug().noquote() << "MosaicSettingsScreenController: " + state::logText(error);
        delete owned;
    });
}

// Wraps an answer that did not succeed as a stored exception; the service's own message goes along
// only when the answer has a body.
template<class Answer> std::exception_ptr refusal(const Answer &answer, QStringView detailsKey)
{
    const std::optional<QString> message = answer.body ? answer.body->msg : std::nullopt;
    return std::make_exception_ptr(ServerException::storeFailed(detailsKey, answer.error, message));
}

state::Task<void> saveRun(StoreRequest request, DeviceMosaicConfig config)
{
    std::exception_ptr failure;
    try {
        // Encoded inside the try, so that a channel such as 256 ends as a failed state and not as
        // an error that detach() merely logs.
        const QList<int> bytes = config.encode();
        const hub::ApiDeviceChannelMosaicSaveCommand command{
            .deviceId = config.imei(), .channelMosaic = QList<qint64>(bytes.cbegin(), bytes.cend())};
        const auto answer = co_await request.api->v2OpenapiDeviceExpandSaveChannelMosaicPost(command);
        if (answer.succeeded())
            request.container->invalidate(devices::deviceExpandInfoProvider(config.imei()));
        else
            failure = refusal(answer, MessageKey::mosaicFailedToSave);
    } catch (const MosaicOutOfByteRange &) {
        // Nothing was sent: a wrapped count or channel would store another device's mosaic.
        failure = std::make_exception_ptr(AppException(std::nullopt,
            CatalogueText(MessageKey::mosaicFailedToSave)
                .filledWith(QStringLiteral("error"), CatalogueText(MessageKey::mosaicOutOfByteRange)),
            std::nullopt));
    } catch (...) {
        failure = std::current_exception();
    }
    // The callback captures the notifier's this, so it may run only while alive; both outcomes
    // come here, a null failure meaning success.
    if (request.alive)
        request.finish(failure);
}

state::Task<void> duplicateRun(StoreRequest request, QString imei)
{
    std::exception_ptr failure;
    try {
        const hub::ApiDeviceChannelMosaicSyncCommand command{.deviceId = imei};
        const auto answer = co_await request.api->v2OpenapiDeviceExpandSyncChannelMosaicPost(command);
        if (answer.succeeded())
            request.container->invalidate(devices::deviceExpandInfoProvider);
        else
            failure = refusal(answer, MessageKey::mosaicFailedToDuplicate);
    } catch (...) {
        failure = std::current_exception();
    }
    if (request.alive)
        request.finish(failure);
}

} // namespace

state::AsyncValue<std::monostate> MosaicSettingsScreenController::build(state::Ref &)
{
    return state::AsyncValue<std::monostate>::data({});
}

void MosaicSettingsScreenController::save(DeviceMosaicConfig config)
{
    setState(state().toLoading(state::LoadReason::Refresh));
    // Everything needed from ref() is fetched now, since the notifier may be gone when the answer
    // comes.
    StoreRequest request{ref().read(initialization::iotHubProvider), &ref().container(), liveness(),
        [this](std::exception_ptr failure) { finish(failure); }};
    detach(saveRun(std::move(request), std::move(config)));
}

void MosaicSettingsScreenController::duplicateToSameModel(QString imei)
{
    setState(state().toLoading(state::LoadReason::Refresh));
    StoreRequest request{ref().read(initialization::iotHubProvider), &ref().container(), liveness(),
        [this](std::exception_ptr failure) { finish(failure); }};
    detach(duplicateRun(std::move(request), std::move(imei)));
}

void MosaicSettingsScreenController::finish(std::exception_ptr failure)
{
    setState(failure ? state().toFailure(failure) : state::AsyncValue<std::monostate>::data({}));
}

QString storeFailureDetails(std::exception_ptr failure)
{
    if (!failure)
        return {};
    try {
        // Rethrowing is the way to learn the type behind an exception pointer; an AppException
        // without details falls back to its toString().
        std::rethrow_exception(failure);
    } catch (const AppException &refused) {
        return refused.details().value_or(refused.toString());
    } catch (...) {
        return state::errorText(failure);
    }
}

const state::NotifierProvider<MosaicSettingsScreenController> mosaicSettingsScreenControllerProvider(
    state::ProviderOptions{.name = QStringLiteral("mosaicSettingsScreenControllerProvider")});

} // namespace tolvex::mosaic
