#pragma once

#include <QColor>

namespace tolvex {

/// `design` with its hue turned toward `source`'s by half their difference, at most 15 degrees,
/// keeping its own chroma and tone, so that a fixed colour (a status colour) sits in the theme
/// without losing its meaning. The alpha stays `design`'s.
QColor harmonized(const QColor &design, const QColor &source);

} // namespace tolvex
