#pragma once

#include <QString>
#include <QStringList>

namespace tolvex {

/// Replaces the placeholders %1 to %99 of `pattern` with `arguments` in one pass, so that a
/// placeholder inside an inserted text (a service message, a raw error body) stays as it is.
/// A placeholder without an argument stays unchanged.
QString fillPlaceholders(QStringView pattern, const QStringList &arguments);

} // namespace tolvex
