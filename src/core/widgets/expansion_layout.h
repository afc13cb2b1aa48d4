#pragma once

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// Where an expansion panel list puts its gaps and dividers, from the panels' expanded flags.
///
/// An expanded panel stands apart from its neighbours: a gap precedes it unless it is first or
/// its predecessor is expanded too (whose trailing gap already separates them), and a gap follows
/// it unless it is last. Adjacent collapsed panels are separated by a divider instead.
class ExpansionLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    Q_INVOKABLE static bool gapBefore(int index, const QList<bool> &expanded);
    Q_INVOKABLE static bool gapAfter(int index, const QList<bool> &expanded);
    Q_INVOKABLE static bool dividerBefore(int index, const QList<bool> &expanded);
};

} // namespace tolvex
