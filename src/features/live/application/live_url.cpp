/*
 * Fetches a channel's live stream address, turns it into one the player may open, and decides
 * which failures are worth another attempt. The two halves meet in the exception types:
 * fetchLiveUrl() and livePlayerAddress() throw distinct ones, and the retry functions tell them
 * apart by rethrowing the stored exception. A new failure that must not be repeated therefore
 * needs its own type and a catch in the matching retry function.
 */
#include "features/live/application/live_url.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"
#include "core/exceptions/text_exception.h"
#include "features/live/domain/device_permission_status.h"
#include "tolvex/hub/client/vir_ide_vodiduv.h"

#include <QDebug>
#include <QSet>

namespace tolvex::live {

// The request is taken by value and lives in the coroutine's frame, but api is only referenced and
// must outlive the task.
state::Task<QString> fetchLiveUrl(hub::VirIdeVodiduv &api, LiveUrlRequest request)
{
    hub::ApiVideoLiveCommand command;
    command.deviceId = request.key.imei;
    command.channelId = request.key.channelId;
    command.bitstreamType = request.bitstreamType;
    command.nodeValue = request.nodeValue;
    const hub::HubAnswer<hub::CommonResultString> answer = co_await api.v2OpenapiVideoLivePost(command);
    if (!answer.body || !answer.raw.isSuccessStatus())
        throw ServerException::liveUnreachable(answer.status, CatalogueText(MessageKey::liveUnableToFetchUrl),
            CatalogueText(MessageKey::liveCheckNetwork));
    const hub::CommonResultString &body = *answer.body;
    // The code is optional, and an absent one does not equal 0, so it takes the refusal path below
    // and is reported there as "null".
    if (body.code == 0) {
        if (!body.data)
            throw PlainException(CatalogueText(MessageKey::liveUnableToFetchUrl));
        co_return *body.data;
    }
    const DevicePermissionStatus status = devicePermissionStatusFromCode(body.code);
    // Checked before the general refusal, because liveUrlRetry() gives up at once on
    // PermissionDeniedException but grants a ServerException its retry.
    if (status != DevicePermissionStatus::unknown)
        throw PermissionDeniedException(QString::number(*codeOf(status)), friendlyDescription(status));
    throw ServerException(body.code ? QString::number(*body.code) : QStringLiteral("null"),
        CatalogueText(MessageKey::liveUnableToFetchUrl),
        body.msg ? std::optional(CatalogueText::verbatim(*body.msg)) : std::nullopt);
}

std::optional<std::chrono::milliseconds> liveUrlRetry(int retry, std::exception_ptr error)
{
    const int retryCount = retry - 1;
    qDebug().noquote() << "liveUrlRetry:" << QStringLiteral("%1,").arg(retryCount) << state::logText(error);
    try {
        std::rethrow_exception(error);
    } catch (const PermissionDeniedException &) {
        return std::nullopt;
    } catch (const state::DependencyError &) {
        return std::nullopt;
    } catch (...) {
    }
    if (retryCount >= 1)
        return std::nullopt;
    // Retry 1 gives retryCount 0 and 200 << 0 = 200 ms; retry 2 gives 1 and has already returned
    // above. Raising that limit would double the delay each time: 400 ms, then 800 ms.
    return std::chrono::milliseconds(200 << retryCount);
}

QUrl livePlayerAddress(const QString &liveUrl)
{
    QString address = liveUrl;
    if (const qsizetype at = address.indexOf(QLatin1String("ws://")); at >= 0)
        address.replace(at, 5, QStringLiteral("http://"));
    if (const qsizetype at = address.indexOf(QLatin1String("wss://")); at >= 0)
        address.replace(at, 6, QStringLiteral("https://"));
    // Listed, not excluded: the player knows many local sources (file, pipe, fd, concat,
    // subfile, its own memory and edit lists, ...) and a new one must not slip through.
    static const QSet<QString> network{
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("rtmp"), QStringLiteral("rtmps"),
        QStringLiteral("rtmpt"), QStringLiteral("rtmpts"), QStringLiteral("rtmpe"), QStringLiteral("rtmpte"),
        QStringLiteral("rtsp"), QStringLiteral("rtsps"), QStringLiteral("srt")};
    const QUrl url(address);
    if (!url.isValid() || !network.contains(url.scheme().toLower()) || url.host().isEmpty())
        throw RefusedStreamAddress(CatalogueText(MessageKey::liveUnsupportedStreamAddress));
    return url;
}

std::optional<std::chrono::milliseconds> livePlayerRetry(int retry, std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const RefusedStreamAddress &) {
        return std::nullopt;
    } catch (...) {
    }
    // Any other failure, a failed address fetch included, is left to the default policy.
    return state::defaultRetryPolicy(retry, error);
}

} // namespace tolvex::live
