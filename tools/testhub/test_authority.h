#pragma once

#include <QSslCertificate>
#include <QSslKey>
#include <QString>

#include <optional>

namespace testhub {

/// A certificate authority made for one test run, and a certificate it issued to 127.0.0.1 and
/// localhost for the hub's TLS listener. Clients trust the authority, never the hub's certificate
/// alone, so their verification runs as it does against a real service.
struct TestAuthority
{
    QString authorityPath; ///< the authority's certificate (PEM), for a client's trust store
    QSslCertificate authority;
    QSslCertificate certificate;
    QSslKey key;

    /// Makes the authority and the hub certificate in folder with the openssl program; nothing
    /// when that fails, with the reason in error.
    static std::optional<TestAuthority> make(const QString &folder, QString *error = nullptr);
};

} // namespace testhub
