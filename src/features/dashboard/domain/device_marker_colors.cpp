/*
 * Turns a device status into the fill and text colours of its marker, harmonised against one dark
 * scheme built from the theme's key colour. The palette offers the same colours to QML by integer
 * status, together with the font for names, so views that draw a marker themselves match the map.
 */
#include "features/dashboard/domain/device_marker_colors.h"

#include "core/theme/app_theme.h"
#include "core/theme/custom_style_extension.h"
#include "core/theme/harmonize.h"

namespace tolvex::dashboard {

namespace {

devices::DeviceStatus statusOfValue(int status)
{
    // The range check comes before the cast: an integer outside the enum's range is treated as
    // all.
    return status >= int(devices::DeviceStatus::all) && status <= int(devices::DeviceStatus::inactivated)
        ? devices::DeviceStatus(status)
        : devices::DeviceStatus::all;
}

} // namespace

MarkerColors markerColors(devices::DeviceStatus status, const ColorScheme &scheme)
{
    const std::optional<QColor> color = devices::deviceStatusColor(status);
    if (!color)
        return {QColor(Qt::transparent), scheme.onSurface};
    return {harmonized(*color, scheme.surface), harmonized(*color, scheme.surfaceDim)};
}

const ColorScheme &markerScheme()
{
    // Built on the first call and kept, so the returned reference stays valid for later callers.
    static const ColorScheme scheme = ColorScheme::dark(AppTheme::keyColor());
    return scheme;
}

QColor DeviceMarkerPalette::fill(int status) const
{
    return markerColors(statusOfValue(status), markerScheme()).fill;
}

QColor DeviceMarkerPalette::text(int status) const
{
    return markerColors(statusOfValue(status), markerScheme()).text;
}

} // namespace tolvex::dashboard

namespace tolvex::dashboard {

QFont DeviceMarkerPalette::nameFont() const
{
    QFont font = CustomStyleExtension::brand(AppTheme::labelLarge());
    font.setWeight(QFont::DemiBold);
    return font;
}

} // namespace tolvex::dashboard
