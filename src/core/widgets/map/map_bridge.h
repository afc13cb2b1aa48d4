#pragma once

#include "core/widgets/map/map_camera.h"

#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <nlohmann/json.hpp>

namespace tolvex::map {

/// The one object that a map page sees over its web channel. Commands leave as `command` texts;
/// the page reports through `report`, whose every message is checked before it becomes a typed
/// signal, since the page runs content fetched from the network.
class MapBridge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A map's view model owns its bridge")

public:
    /// What a failure inside the page was.
    enum class ErrorKind { Style, WebGl, ContextLost, Script, Source };
    Q_ENUM(ErrorKind)

    explicit MapBridge(QObject *parent = nullptr);

    /// Sends a command object to the page.
    void send(const nlohmann::ordered_json &command);

    /// Called by the page with one JSON message; a message that is not one of the page's
    /// reports is logged and dropped.
    Q_INVOKABLE void report(const QString &message);

signals:
    /// A command for the page, as JSON text.
    void command(const QString &json);

    /// The page has loaded and waits for its style, camera and markers.
    void pageReady();
    /// The style and the tiles in view are drawn.
    void styleLoaded();
    /// The camera after a frame in which it moved, with the view's size in logical pixels.
    void cameraReported(const tolvex::map::MapCamera &camera, double width, double height);
    /// A tap on the map outside every marker and cluster.
    void mapTapped(double latitude, double longitude);
    /// A tap on the marker with this key.
    void markerTapped(const QString &key);
    /// A tap on a cluster, with the keys of all its markers.
    void clusterTapped(const QStringList &keys, double latitude, double longitude);
    /// A failure inside the page; fatal ones leave no usable map. `source` names the style
    /// source of a tile or sprite failure.
    void errorReported(tolvex::map::MapBridge::ErrorKind kind, const QString &message, bool fatal,
        const QString &source);
};

} // namespace tolvex::map
