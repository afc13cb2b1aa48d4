#pragma once

#include "core/state/view_model.h"
#include "core/widgets/map/map_view_model.h"
#include "features/devices/domain/device_position.h"
#include "features/devices/domain/device_scope.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::dashboard {

/// The small map of one device's position in its card. One web view per place (the dashboard's
/// panel, the device rows' hover card) serves every device shown there: a new device or a new
/// report moves its camera, it never makes another map.
class DeviceMiniMapModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The device shown.
    Q_PROPERTY(tolvex::devices::DeviceScope scope READ scope WRITE setScope NOTIFY scopeChanged)
    /// The map this model drives.
    Q_PROPERTY(tolvex::map::MapViewModel *map READ map CONSTANT)
    /// True once the map style is there; until then the view shows a spinner.
    Q_PROPERTY(bool styleReady READ styleReady NOTIFY styleReadyChanged)
    /// Whether the device is online, for its marker.
    Q_PROPERTY(bool online READ online NOTIFY scopeChanged)

public:
    static constexpr double kZoom = 15;
    static constexpr double kMaxZoom = 16;

    explicit DeviceMiniMapModel(QObject *parent = nullptr);

    devices::DeviceScope scope() const { return m_scope; }
    void setScope(const devices::DeviceScope &scope);
    map::MapViewModel *map() const { return m_map; }
    bool styleReady() const { return m_styleReady; }
    bool online() const { return m_online; }

    /// Selects the device, for the dashboard to show it.
    Q_INVOKABLE void select();

signals:
    void scopeChanged();
    void styleReadyChanged();

protected:
    void setUp() override;

private:
    void jump();

    map::MapViewModel *m_map;
    devices::DeviceScope m_scope;
    std::optional<map::MapStyle> m_style;
    std::optional<devices::LatLng> m_position;
    bool m_online = false;
    bool m_styleReady = false;
};

} // namespace tolvex::dashboard
