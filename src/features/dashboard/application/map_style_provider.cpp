/*
 * Fetches the map style over the network and shares it through a provider. mapStyleProvider asks
 * the client, whose fetch() fills in the key, awaits the reply and then checks transport, HTTP
 * status and document in that order. Each of these failures is logged in detail and thrown as a
 * catalogue text for the user.
 */
#include "features/dashboard/application/map_style_provider.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/text_exception.h"
#include "core/state/awaitables.h"
#include "core/state/container.h"
#include "env/build_settings.h"

#include <QLoggingCategory>
#include <QNetworkReply>

Q_LOGGING_CATEGORY(lcMapStyle, "tolvex.dashboard")

namespace tolvex::dashboard {

namespace {

constexpr int kFetchTimeoutMs = 15000;

// Qt forbids deleting a reply inside its own finished signal; deleteLater() leaves that to the
// event loop, also when fetch() ends by throwing.
struct DeleteLater
{
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

MapStyleClient::MapStyleClient(QUrl styleUrl, QObject *parent)
    : QObject(parent), m_styleUrl(std::move(styleUrl))
{ }

state::Task<map::MapStyle> MapStyleClient::fetch()
{
    QNetworkRequest request(QUrl(map::MapStyle::withKey(m_styleUrl.toString(), kMapApiKey)));
    request.setTransferTimeout(kFetchTimeoutMs);
    const std::unique_ptr<QNetworkReply, DeleteLater> reply(m_network.get(request));
    co_await state::finished(reply.get());

    // Without any HTTP answer the attribute is empty and gives 0. That separates a transport
    // failure from a status such as 404, which also sets a reply error but is reported by the
    // range check.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The operator reads what failed in the language chosen; the log keeps the technical detail.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        qCWarning(lcMapStyle).noquote() << "MapStyleClient: the style could not be fetched:" << reply->errorString();
        throw PlainException(CatalogueText(MessageKey::dashMapStyleLoadFailed));
    }
    if (status < 200 || status > 299) {
        qCWarning(lcMapStyle).noquote() << "MapStyleClient: the style answered HTTP" << status;
        throw PlainException(CatalogueText(MessageKey::dashMapStyleLoadFailed));
    }
    QString error;
    std::optional<map::MapStyle> style = map::MapStyle::parse(reply->readAll(), kMapApiKey, &error);
    if (!style) {
        qCWarning(lcMapStyle).noquote() << "MapStyleClient:" << error;
        throw PlainException(CatalogueText(MessageKey::dashMapStyleInvalid));
    }
    co_return std::move(*style);
}

const state::Provider<std::shared_ptr<MapStyleClient>> mapStyleClientProvider(
    [](state::Ref &) { return std::make_shared<MapStyleClient>(QUrl(QString::fromUtf8(env::kMapStyleUrl))); },
    {.name = QStringLiteral("mapStyleClientProvider"), .keepForRun = true});

const state::AsyncProvider<map::MapStyle> mapStyleProvider(
    [](state::Ref &ref) -> state::Task<map::MapStyle> {
        // The coroutine holds its own share of the client, so the network access stays alive until
        // the fetch is over.
        const std::shared_ptr<MapStyleClient> client = ref.watch(mapStyleClientProvider);
        map::MapStyle style = co_await client->fetch();
        co_return style;
    },
    {.name = QStringLiteral("mapStyleProvider")});

} // namespace tolvex::dashboard
