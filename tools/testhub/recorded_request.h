#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace testhub {

/// One request as the hub received it, kept so that tests can check headers and bodies.
struct RecordedRequest
{
    QByteArray method; ///< "POST", "GET", ...
    QString path; ///< the path without query, such as "/gps/v2/system/login"
    QList<QPair<QByteArray, QByteArray>> headers; ///< in the order received, names as sent
    QByteArray body;

    /// The value of the header `name`, matched without regard to case; nothing when absent.
    std::optional<QByteArray> header(const QByteArray &name) const
    {
        for (const auto &[key, value] : headers) {
            if (key.compare(name, Qt::CaseInsensitive) == 0)
                return value;
        }
        return std::nullopt;
    }
};

} // namespace testhub
