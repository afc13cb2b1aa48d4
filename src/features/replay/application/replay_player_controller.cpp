#include "features/replay/application/replay_player_controller.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/media/release_queue.h"
#include "core/state/container.h"
#include "features/replay/application/mpv_replay_player.h"
#include "features/replay/application/replay_logging.h"
#include "features/replay/application/replay_url.h"
#include "features/replay/application/web_socket_client.h"

#include <QTimer>
#include <QWebSocket>

using namespace std::chrono_literals;

namespace tolvex::replay {

namespace {

// How long a closed keep-alive connection is given to finish its closing handshake.
constexpr auto kClosingWait = 5s;
// After the first keep-alive message, the service needs this long before the playlist is ready.
constexpr auto kStartDelay = 6s;

QString timeText(const QDateTime &time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

/// The texts of the start and release lines: the key with an absent node value as empty text.
struct KeyTexts
{
    explicit KeyTexts(const ReplayKey &key)
        : imei(key.imei)
        , channel(QString::number(key.channelId))
        , start(timeText(key.startTime))
        , end(timeText(key.endTime))
        , node(key.replayMediaServerNode.nodeValue.value_or(QString()))
    {
    }
    QString imei, channel, start, end, node;
};

const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

/// Closes the sending side and keeps the connection until it has ended, so that the peer gets
/// the close instead of a broken connection.
void closeGently(std::unique_ptr<WebSocketClient> client)
{
    WebSocketClient *closing = client.release();
    QObject::connect(closing, &WebSocketClient::ended, closing, &QObject::deleteLater);
    QTimer::singleShot(kClosingWait, closing, &QObject::deleteLater);
    closing->close();
}

/// What one computation has made, released in one go: the keep-alive listener, the player, the
/// keep-alive connection, each only if it exists, and each once.
class ReplayPlayerResources
{
public:
    ReplayPlayerResources() = default;
    ReplayPlayerResources(const ReplayPlayerResources &) = delete;
    ReplayPlayerResources &operator=(const ReplayPlayerResources &) = delete;
    ~ReplayPlayerResources() { release(); }

    void release()
    {
        if (m_subscription)
            m_socket->cancel(*std::exchange(m_subscription, std::nullopt));
        if (m_player)
            std::exchange(m_player, nullptr)->dispose();
        if (m_socket)
            closeGently(std::move(m_socket));
    }

    std::unique_ptr<WebSocketClient> m_socket;
    std::optional<int> m_subscription;
    std::shared_ptr<ReplayPlayer> m_player;
};

void logMessage(const WebSocketMessage &message)
{
    if (message.binary)
        qCDebug(lcReplay).noquote() << QStringLiteral("Received binary WebSocket message: %1 bytes").arg(message.data.size());
    else
        qCDebug(lcReplay).noquote() << QStringLiteral("Received non-binary WebSocket message: ") + message.text;
}

state::Task<std::optional<ReplayPlayerData>> replayPlayerController(state::Ref &ref, ReplayKey key)
{
    qCDebug(lcReplay).noquote() << QStringLiteral("init replayPlayerController: ") + key.imei + QStringLiteral(" - ")
                                       + QString::number(key.channelId) + QStringLiteral(" - ") + timeText(key.startTime)
                                       + QStringLiteral(" - ") + timeText(key.endTime) + QStringLiteral(" - ")
                                       + key.replayMediaServerNode.nodeValue.value_or(QStringLiteral("null"));
    // One release for every step: a discard during any wait frees what exists by then, and the
    // media is never opened because the computation goes with it.
    auto resources = std::make_shared<ReplayPlayerResources>();
    ref.onDispose([resources, key] {
        // A release must not fail: without the catalogue only its line is left out.
        if (const S *catalogue = S::current()) {
            const KeyTexts text(key);
            qCDebug(lcReplay).noquote() << catalogue->replayDisposalLog(text.imei, text.channel, text.start, text.end,
                                                                        text.node);
        }
        resources->release();
    });
    try {
        auto addressWait = ref.future(replayUrlProvider(key));
        const ReplayAddresses given = co_await addressWait;
        const ReplayAddresses addresses = rewrittenForPlayback(given);
        qCDebug(lcReplay).noquote() << QStringLiteral("replayPlayerController videoUrl: ") + addresses.playlist
                                           + QStringLiteral(" heartbeatUrl: ")
                                           + addresses.keepAlive.value_or(QStringLiteral("null"));

        if (usesKeepAlive(addresses)) {
            const auto makeSocket = ref.read(webSocketFactoryProvider);
            resources->m_socket = std::make_unique<WebSocketClient>((*makeSocket)(), QUrl(*addresses.keepAlive));
        }

        const std::shared_ptr<ReplayPlayer> player = ref.read(replayPlayerFactoryProvider)->create();
        resources->m_player = player;
        auto liveStart = player->setProperty(QStringLiteral("demuxer-lavf-o"), QStringLiteral("live_start_index=0"));
        co_await std::move(liveStart);
        auto seekable = player->setProperty(QStringLiteral("force-seekable"), QStringLiteral("yes"));
        co_await std::move(seekable);
        auto controller = std::make_shared<ReplayVideoController>(*player);

        if (WebSocketClient *socket = resources->m_socket.get()) {
            resources->m_subscription = socket->listen(logMessage);
            qCDebug(lcReplay) << "Waiting for first WebSocket message...";
            auto firstWait = socket->firstMessage();
            co_await firstWait;
            qCDebug(lcReplay) << "Received first WebSocket message, starting player after 6s...";
            auto startWait = ref.delay(kStartDelay);
            co_await startWait;
        }

        const KeyTexts text(key);
        qCDebug(lcReplay).noquote() << texts().replayInitializationLog(text.imei, text.channel, text.start, text.end,
                                                                       text.node);
        player->open(QUrl(addresses.playlist));
        co_return ReplayPlayerData{player, std::move(controller)};
    } catch (...) {
        // A failed computation keeps nothing open while it waits for a retry or stays failed.
        resources->release();
        throw;
    }
}

} // namespace

const state::Provider<std::shared_ptr<ReplayPlayerFactory>> replayPlayerFactoryProvider(
    [](state::Ref &) -> std::shared_ptr<ReplayPlayerFactory> {
        return std::make_shared<MpvReplayPlayerFactory>(std::make_shared<media::ReleaseQueue>());
    },
    {.keepForRun = true});

const state::Family<state::AsyncProvider<std::optional<ReplayPlayerData>>, ReplayKey> replayPlayerControllerProvider(
    replayPlayerController, state::ProviderOptions{.name = QStringLiteral("replayPlayerControllerProvider")});

} // namespace tolvex::replay
