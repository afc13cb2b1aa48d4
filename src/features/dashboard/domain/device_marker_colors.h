#pragma once

#include "core/theme/color_scheme.h"
#include "features/devices/domain/device_status.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex::dashboard {

/// The colours of a device marker: the round part's fill (drawn from half to full opacity) and
/// the name's text.
struct MarkerColors
{
    /// The status colour harmonised toward the surface; transparent for a status without colour.
    QColor fill;
    /// The status colour harmonised toward the dim surface.
    QColor text;

    bool operator==(const MarkerColors &) const = default;
};

MarkerColors markerColors(devices::DeviceStatus status, const ColorScheme &scheme);

/// The application theme's scheme, which the markers harmonise against.
const ColorScheme &markerScheme();

/// The marker colours for views that draw a marker themselves.
class DeviceMarkerPalette : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    /// The fill of the status with this value of DeviceStatus (offline 1, online 2).
    Q_INVOKABLE QColor fill(int status) const;
    Q_INVOKABLE QColor text(int status) const;
    /// The name's font: the brand style at label-large size, weight 600.
    Q_INVOKABLE QFont nameFont() const;
};

} // namespace tolvex::dashboard
