#pragma once

#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

namespace tolvex::shell {

/// The five sections of the navigation shell in branch order, for the rail and the window
/// header.
class NavigationDestinations : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    /// Each {codePoint, labelKey}: the section's glyph and the message key of its name.
    Q_PROPERTY(QVariantList destinations READ destinations CONSTANT)
    /// The branch that the rail's logo tile opens (Monitor, the dashboard).
    Q_PROPERTY(int logoBranch READ logoBranch CONSTANT)

public:
    using QObject::QObject;

    static QVariantList destinations();
    static int logoBranch() { return 1; }
};

} // namespace tolvex::shell
