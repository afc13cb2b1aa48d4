#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// The brand and monospace text styles: each keeps every property of the given font and replaces
/// only its family (with the CJK fallback behind it).
class CustomStyleExtension : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    /// The given style in Google Sans Flex.
    Q_INVOKABLE static QFont brand(const QFont &style);
    /// The given style in JetBrains Mono.
    Q_INVOKABLE static QFont code(const QFont &style);
};

} // namespace tolvex
