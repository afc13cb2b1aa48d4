/*
 * Turns one channel's selection, stream source and media-server node into an opened, muted player.
 * The player's holder waits on the address holder, which in turn waits on the node stream. The
 * address holder only reads source and node, while the player's holder watches the selection, so
 * taking a channel out of the grid recomputes its player to none and the dispose hook releases the
 * old one. LivePlayerScreenController forces the same recomputation on request and keeps its
 * outcome as its own value.
 */
#include "features/live/application/live_player_controller.h"

#include "core/media/release_queue.h"
#include "core/state/container.h"
#include "features/initialization/iot_hub_provider.h"
#include "features/live/application/live_channel_selection.h"
#include "features/live/application/live_url.h"
#include "features/live/application/mpv_live_player.h"

#include <QDebug>

using namespace std::chrono_literals;

namespace tolvex::live {

namespace {

QString channelText(const devices::LiveKey &key)
{
    return key.imei + QStringLiteral(" - ") + QString::number(key.channelId);
}

// FFmpeg options of every live stream: reconnect on any break, one decoder thread per stream.
constexpr std::pair<const char *, const char *> kStreamProperties[] = {
    {"avformat.avioflags", "direct"},
    {"avio.reconnect", "1"},
    {"avio.reconnect_at_eof", "1"},
    {"avio.reconnect_on_network_error", "1"},
    {"avio.reconnect_streamed", "1"},
    {"avio.reconnect_delay_max", "7"},
    {"avio.reconnect_max_retries", "6"},
    {"avio.reconnect_delay_total_max", "60"},
    {"video.decoder", "threads=1"},
};

// Turns the node's loading, failed or ready value into a stream, so that liveUrl() can wait for a
// settled one. A failure is rethrown as the stream's own, and a later node change runs this again
// because the node is watched.
state::Task<void> nodeValue(state::Ref &ref, state::Sink<MediaServerNode> sink, devices::LiveKey key)
{
    const state::AsyncValue<MediaServerNode> node = ref.watch(liveMediaServerNodeProvider(key));
    if (node.isError())
        std::rethrow_exception(node.error());
    // While the node is loading nothing is added: the watch brings the settled value.
    if (node.isData())
        sink.add(node.value());
    co_return;
}

state::Task<QString> liveUrl(state::Ref &ref, devices::LiveKey key)
{
    // fetchLiveUrl() takes the hub by reference, so api has to stay in this coroutine's frame
    // until the last wait ends.
    const auto api = ref.read(initialization::iotHubProvider);
    const LiveStreamSource source = ref.read(liveStreamSourceProvider(key));
    auto nodeWait = ref.settled(liveUrlNodeProvider(key));
    const MediaServerNode node = co_await nodeWait;
    qDebug().noquote() << "source for" << channelText(key) + ":"
                       << (source == LiveStreamSource::mainstream ? "mainstream" : "substream");
    qDebug().noquote() << "node for" << channelText(key) + ":" << node.nodeValue.value_or(QStringLiteral("null"));
    // Named: GCC 12 destroys temporaries of an awaited expression twice.
    LiveUrlRequest request{key, int(bitstreamType(source)), node.nodeValue};
    auto fetch = fetchLiveUrl(*api, std::move(request));
    co_return co_await std::move(fetch);
}

state::Task<std::shared_ptr<LivePlayer>> livePlayerController(state::Ref &ref, devices::LiveKey key)
{
    qDebug().noquote() << "init livePlayerController:" << channelText(key);
    // Watched before the first wait, so that a selection change also recomputes a player whose
    // address is still being fetched.
    if (!ref.watch(isDeviceChannelSelectedProvider(key)))
        co_return nullptr;
    auto urlWait = ref.future(liveUrlProvider(key));
    const QString url = co_await urlWait;
    // A refused address throws here, before a player exists, so nothing needs releasing;
    // livePlayerRetry() then ends the attempts.
    const QUrl address = livePlayerAddress(url);
    std::shared_ptr<LivePlayer> player = ref.read(livePlayerFactoryProvider)->create(address);
    // Registered before the first wait: a discard during it must not leave a stream open.
    ref.onDispose([player, key] {
        qDebug().noquote() << "LivePlayerController onDispose for IMEI" << key.imei << QStringLiteral("CH%1").arg(key.channelId);
        player->release();
    });
    applyLiveStreamOptions(*player);
    qDebug().noquote() << "LivePlayerController initialize for IMEI" << key.imei << QStringLiteral("CH%1").arg(key.channelId);
    auto muting = player->setVolume(0);
    // The player must have taken volume 0 before initialize(); in the other order the stream could
    // be heard before the mute arrives.
    co_await std::move(muting);
    player->initialize();
    co_return player;
}

} // namespace

void applyLiveStreamOptions(LivePlayer &player)
{
    // No minimum to fill, and at most one second kept: with 1400 ms buffered, about 400 ms are
    // dropped, which holds the picture close to live.
    player.setBufferRange(0ms, 1000ms);
    for (const auto &[name, value] : kStreamProperties)
        player.setStreamProperty(QString::fromLatin1(name), QString::fromLatin1(value));
}

const state::Provider<std::shared_ptr<LivePlayerFactory>> livePlayerFactoryProvider(
    [](state::Ref &) -> std::shared_ptr<LivePlayerFactory> {
        // Kept for the run, so that one factory and the one release queue given to it serve all
        // its players.
        return std::make_shared<MpvLivePlayerFactory>(std::make_shared<media::ReleaseQueue>());
    },
    {.keepForRun = true});

const state::Family<state::StreamProvider<MediaServerNode>, devices::LiveKey> liveUrlNodeProvider(
    nodeValue, {.retry = state::noRetry});

const state::Family<state::AsyncProvider<QString>, devices::LiveKey> liveUrlProvider(liveUrl, {.retry = liveUrlRetry});

const state::Family<state::AsyncProvider<std::shared_ptr<LivePlayer>>, devices::LiveKey> livePlayerControllerProvider(
    livePlayerController, {.retry = livePlayerRetry});

void LivePlayerScreenController::refreshVideoPlayer()
{
    if (!mounted())
        return;
    setState(state().toLoading(state::LoadReason::Refresh));
    launch(reopen());
}

state::Task<void> LivePlayerScreenController::reopen()
{
    try {
        ref().invalidate(livePlayerControllerProvider(m_key));
        // Reading computes it again now, which releases the old player.
        ref().read(livePlayerControllerProvider(m_key));
        auto playerWait = ref().settled(livePlayerControllerProvider(m_key));
        co_await playerWait;
        setState(state::AsyncValue<std::monostate>::data({}));
    } catch (...) {
        // A failed reopening ends in this controller's value rather than escaping the launched
        // task, so the loading state set by refreshVideoPlayer() does not stay.
        setState(state().toFailure(std::current_exception()));
    }
}

} // namespace tolvex::live
