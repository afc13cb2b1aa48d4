#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <optional>

/// An answer as a test sees it; `finished` is false when none came within the wait.
struct HubReply
{
    bool finished = false;
    int status = 0;
    QByteArray body;
    QList<QNetworkReply::RawHeaderPair> headers;

    QByteArray header(const QByteArray &name) const;
    /// The body parsed as JSON; a discarded value when it is not JSON.
    nlohmann::ordered_json json() const;
};

/// A plain HTTP client for the hub's tests, which waits for each answer.
class HubClient
{
public:
    explicit HubClient(QUrl origin);

    /// POSTs to `path`; `body` nothing sends no body and no content type.
    HubReply post(const QString &path, const std::optional<QByteArray> &body,
        const std::optional<QByteArray> &authorization = std::nullopt, int waitMs = 5000);
    HubReply get(const QString &path, int waitMs = 5000);
    /// Signs in as the fixture's user "demo" and gives the token.
    QByteArray signIn();

private:
    HubReply wait(QNetworkReply *reply, int waitMs);

    QUrl m_origin;
    QNetworkAccessManager m_network;
};

/// The sign-in password cipher of the client side, with the build's key text.
QByteArray encryptPassword(const QByteArray &password);
