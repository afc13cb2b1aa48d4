#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// The number of points of an empty view's star badge, shaped by the title: 5 + (L mod 8), L
/// being the title's length in UTF-16 code units, or 5 when there is no title text.
class EmptyViewBadge : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static int points(const QVariant &title);
};

} // namespace tolvex
