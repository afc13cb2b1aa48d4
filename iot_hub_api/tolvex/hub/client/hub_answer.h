#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QString>

#include <optional>

namespace tolvex::hub {

/// An answer as the transport received it: status, headers and the bytes of the body.
struct RawAnswer
{
    int status = 0;
    QList<QNetworkReply::RawHeaderPair> headers;
    QByteArray body;

    /// The body as text: by the charset that the content type names; without one, UTF-8 for a
    /// JSON content type (or none) and Latin-1 for any other.
    QString bodyText() const;
    bool isSuccessStatus() const { return status >= 200 && status <= 299; }
};

/// The answer of one service operation: the HTTP status, the decoded envelope (absent for an
/// empty body or a status outside 200 to 299), the raw body text as error for such a status,
/// and what the transport received.
template<class T>
struct HubAnswer
{
    int status = 0;
    std::optional<T> body;
    std::optional<QString> error;
    RawAnswer raw;

    /// Status 200 to 299, a body, and its `code` 0.
    bool succeeded() const { return raw.isSuccessStatus() && body && body->code == 0; }
};

} // namespace tolvex::hub
