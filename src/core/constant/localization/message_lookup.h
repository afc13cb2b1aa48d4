#pragma once

#include "core/constant/localization/message.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

/// The catalogue of one locale: every message by key. Read-only once made.
class MessageLookup
{
public:
    /// Reads a catalogue file: one JSON object from key to message, a string for a text or
    /// argument message, an object from case name to text for a select message. None when the
    /// data is not such an object.
    static std::optional<MessageLookup> fromJson(const QString &localeName, const QByteArray &json);

    const QString &localeName() const { return m_localeName; }
    const QHash<QString, Message> &messages() const { return m_messages; }
    /// The message of `key`, or none when the catalogue lacks it.
    const Message *find(QStringView key) const;

private:
    QString m_localeName;
    QHash<QString, Message> m_messages;
};
