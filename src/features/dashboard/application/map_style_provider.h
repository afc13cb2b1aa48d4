#pragma once

#include "core/state/provider.h"
#include "core/widgets/map/map_style.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QUrl>

#include <memory>

// After the Qt headers: moc, which reads them as C++17, only copes with <coroutine> then.
#include "core/state/task.h"

namespace tolvex::dashboard {

/// Reads the public vector map style. It has a network access of its own: the style service is
/// no part of the fleet service, so no session token ever goes with the request.
class MapStyleClient : public QObject
{
    Q_OBJECT

public:
    /// A client of the style at `styleUrl`, whose "{key}" placeholder is filled in like the
    /// style's own addresses.
    explicit MapStyleClient(QUrl styleUrl, QObject *parent = nullptr);

    /// The style, ready for the map page. Fails with the network's, the status's or the
    /// document's fault. Bounded to 15 s.
    state::Task<map::MapStyle> fetch();

private:
    QNetworkAccessManager m_network;
    QUrl m_styleUrl;
};

/// No key is configured for the style service: its placeholders get the empty text.
inline const QString kMapApiKey;

/// The style client of the run, reading the build's style address; tests override it.
extern const state::Provider<std::shared_ptr<MapStyleClient>> mapStyleClientProvider;

/// The map style shared by every map view; discarded when no map watches it, so a later map
/// fetches it again.
extern const state::AsyncProvider<map::MapStyle> mapStyleProvider;

} // namespace tolvex::dashboard
