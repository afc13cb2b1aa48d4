/*
 * Keeps one embedded map on one device's position. Setting a scope derives the position and the
 * online flag, and a changed position moves the camera once the map has loaded. Until then the
 * position waits in m_position for the style's options or for the loaded report, so scope, style
 * and map may arrive in whichever order.
 */
#include "features/dashboard/presentation/manager/device_mini_map_model.h"

#include "features/dashboard/application/map_style_provider.h"
#include "features/devices/application/device_selection.h"
#include "features/devices/domain/device_status.h"

namespace tolvex::dashboard {

DeviceMiniMapModel::DeviceMiniMapModel(QObject *parent)
    : state::ViewModel(parent),
      m_map(new map::MapViewModel(this))
{
    // The ready report: from then on, and whenever the position changes, the camera stands on it.
    connect(m_map, &map::MapViewModel::loadedChanged, this, [this] {
        if (m_map->loaded())
            jump();
    });
    connect(this, &ViewModel::activeChanged, this, [this] { m_map->controller()->setActive(active()); });
}

void DeviceMiniMapModel::setScope(const devices::DeviceScope &scope)
{
    if (m_scope == scope)
        return;
    m_scope = scope;
    const std::optional<hub::ApiDeviceShadowVo> shadow = scope.valid ? scope.shownShadow() : std::nullopt;
    const std::optional<devices::LatLng> position = shadow ? devices::latLng(*shadow) : std::nullopt;
    m_online = shadow && devices::statusOf(*shadow) == devices::DeviceStatus::online;
    // Compared before the new position is stored. A report that changes only the status still
    // emits scopeChanged but leaves the camera alone.
    const bool moved = position != m_position;
    m_position = position;
    emit scopeChanged();
    if (moved && m_map->loaded())
        jump();
}

void DeviceMiniMapModel::setUp()
{
    watch(mapStyleProvider, [this](const state::AsyncValue<map::MapStyle> &style) {
        // A style that fails later keeps the map it already drew.
        if (!style.isData() || m_style == style.value())
            return;
        // Remembered so that an equal style, emitted again, does not make the map show itself
        // anew.
        m_style = style.value();
        map::MapViewModel::Options options;
        if (m_position)
            options.center = {m_position->latitude, m_position->longitude};
        options.zoom = kZoom;
        options.maxZoom = kMaxZoom;
        options.background = QColor(0xE0, 0xE0, 0xE0);
        options.interactive = false;
        options.attribution = false;
        m_map->show(style.value(), options);
        if (!m_styleReady) {
            m_styleReady = true;
            emit styleReadyChanged();
        }
    });
}

void DeviceMiniMapModel::select()
{
    if (m_scope.imei)
        notifier(devices::globalDeviceSelectedControllerProvider).select(std::nullopt, *m_scope.imei);
}

void DeviceMiniMapModel::jump()
{
    // Without a position the camera stays where it last stood.
    if (m_position)
        m_map->controller()->jumpTo({m_position->latitude, m_position->longitude}, kZoom);
}

} // namespace tolvex::dashboard
