#pragma once

#include "core/exceptions/text_exception.h"
#include "core/state/errors.h"
#include "core/state/task.h"
#include "features/devices/domain/live_key.h"

#include <QString>
#include <QUrl>

#include <chrono>
#include <exception>
#include <optional>

namespace tolvex::hub {
class VirIdeVodiduv;
}

namespace tolvex::live {

/// What a live address request sends besides the key.
struct LiveUrlRequest
{
    devices::LiveKey key;
    /// 0 main stream, 1 sub-stream.
    int bitstreamType = 0;
    /// The media-server node's value; absent lets the service choose.
    std::optional<QString> nodeValue;
};

/// Asks the service for the channel's live stream address. A device status code fails with
/// PermissionDeniedException, any other refusal with ServerException, a code 0 without an
/// address with a plain failure; a failed request with its own failure.
state::Task<QString> fetchLiveUrl(hub::VirIdeVodiduv &api, LiveUrlRequest request);

/// liveUrlRetry: one retry 200 ms after the first failure; never for a permission refusal or a
/// failure of a holder the request waited on. retry is the number of the coming retry (1 first).
std::optional<std::chrono::milliseconds> liveUrlRetry(int retry, std::exception_ptr error);

/// A live stream address that the player must not open: one that would read a local file, pipe
/// or other local source instead of the network. Asking again gives the same address, so the
/// player's holder does not retry it.
class RefusedStreamAddress : public PlainException
{
public:
    using PlainException::PlainException;
};

/// The address a player opens for a live stream address: WebSocket schemes become the web ones
/// (first "ws://" to "http://", then first "wss://" to "https://"); other addresses stay as they
/// are. Only streaming protocols that reach a host over the network are opened (http, https,
/// rtmp, rtsp, srt and their kin); anything else fails with RefusedStreamAddress.
QUrl livePlayerAddress(const QString &liveUrl);

/// The live player holder's retry: the default one, never for a refused address.
std::optional<std::chrono::milliseconds> livePlayerRetry(int retry, std::exception_ptr error);

} // namespace tolvex::live
