#pragma once

#include "core/state/clock.h"
#include "core/state/view_model.h"
#include "core/widgets/map/map_view_model.h"
#include "features/dashboard/domain/device_markers.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::dashboard {

/// The dashboard map of the selected customer's devices. Every rule lives here: which devices
/// are drawn and which one stands apart, how each marker animates, where the camera flies and
/// fits, and what a tap does; the map page only draws what it is sent.
class DeviceMapModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The map this model drives.
    Q_PROPERTY(tolvex::map::MapViewModel *map READ map CONSTANT)
    /// True while the shadows are first fetched (or fetched again for a changed input).
    Q_PROPERTY(bool markersLoading READ markersLoading NOTIFY markersStateChanged)
    /// The shadows' failure text, empty without one.
    Q_PROPERTY(QString markersError READ markersError NOTIFY markersStateChanged)

public:
    /// The camera a map without a proposal of its style starts at.
    static constexpr map::GeoPoint kDefaultCenter {1.319156, 103.816126};
    static constexpr double kDefaultZoom = 12.5;
    static constexpr double kSelectedZoom = 17.5;
    static constexpr double kFitPadding = 64;
    static constexpr double kClusterFitPadding = 128;
    static constexpr double kFitMaxZoom = 16;
    static constexpr int kClusterRadius = 80;
    /// Splitting, merging, fitting and opening a cluster all take this long.
    static constexpr int kClusterAnimationMs = 500;
    static constexpr int kOutlineWidth = 4;

    explicit DeviceMapModel(QObject *parent = nullptr);
    ~DeviceMapModel() override;

    map::MapViewModel *map() const { return m_map; }
    bool markersLoading() const { return m_markersLoading; }
    QString markersError() const { return m_markersError; }

signals:
    void markersStateChanged();

protected:
    void setUp() override;

private:
    /// A marker drawn apart above the clusters, with the animation it entered with.
    struct Apart
    {
        QString imei;
        MarkerAnimation animation;
        int id = 0;
    };

    void showStyle(const map::MapStyle &style);
    void watchCustomer(const QString &customerId);
    void setShadows(const state::AsyncValue<QList<hub::ApiDeviceShadowVo>> &shadows);
    void setSelection(const devices::DeviceSelectedState &selection);
    void updateLayers();
    void startShrinking(const QString &imei, qint64 now);
    void followSelection();
    void tryFirstFit();
    void clearSelection();
    void onClusterTapped(const QStringList &keys, map::GeoPoint position);
    void showOutline(const QList<map::GeoPoint> &points);
    void openSpread(const QStringList &keys, map::GeoPoint position);
    void closeSpread();
    void setMarkersState(bool loading, const QString &error);
    qint64 wallNow();
    const DeviceMarker *markerOf(const QString &imei) const;
    void setMarkerList(QList<DeviceMarker> markers);

    map::MapViewModel *m_map = nullptr;
    std::optional<map::MapStyle> m_style;
    std::optional<QString> m_customerId;
    state::Subscription m_customerWatch;
    state::Subscription m_shadowsWatch;
    /// Heard while the map exists, shown or not: a watch paused while hidden would, on return,
    /// clear a selection made meanwhile.
    state::Subscription m_filterWatch;
    QList<DeviceMarker> m_markers;
    QHash<QString, qsizetype> m_markerIndex;
    bool m_markersShown = false;
    devices::DeviceSelectedState m_selection;
    std::optional<Apart> m_selected;
    std::optional<Apart> m_shrinking;
    state::TimerHandle m_shrinkEnd;
    int m_nextAnimationId = 1;
    /// A cluster opened in place: its markers' keys (sorted), where it stands and at what zoom.
    struct Spread
    {
        QStringList keys;
        double zoom = 0;
    };
    std::optional<Spread> m_spread;
    state::TimerHandle m_outlineEnd;
    bool m_fitted = false;
    bool m_fitPending = false;
    bool m_markersLoading = true;
    QString m_markersError;
};

} // namespace tolvex::dashboard
