/*
 * Makes a throwaway certificate authority and a server certificate signed by it, by running
 * openssl step by step in one folder. The steps hand their results on as files there: the
 * authority's key and certificate, then the server's key and request, then the signed certificate.
 * Only when all have succeeded are the files read back into Qt's certificate and key objects. The
 * first failure ends the work with a reason, and the files made until then stay in the folder.
 */
#include "testhub/test_authority.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace testhub {

namespace {

// Runs one openssl command to its end and blocks meanwhile, for at most a minute once started. An
// empty text means success.
QString run(const QString &folder, const QStringList &arguments)
{
    QProcess openssl;
    openssl.setWorkingDirectory(folder);
    openssl.setProcessChannelMode(QProcess::MergedChannels);
    openssl.start(QStringLiteral("openssl"), arguments);
    if (!openssl.waitForStarted())
        return QStringLiteral("openssl cannot be started: ") + openssl.errorString();
    if (!openssl.waitForFinished(60000))
        return QStringLiteral("openssl did not finish");
    // The two-argument form of arg fills both places in one pass, so a percent sign in openssl's
    // output is not taken for a place to fill.
    if (openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return QStringLiteral("openssl %1 failed: %2")
            .arg(arguments.value(0), QString::fromLocal8Bit(openssl.readAll()));
    return {};
}

// An unreadable file gives empty bytes, which make a null certificate or key; make checks for that
// once, after all three reads.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

std::optional<TestAuthority> TestAuthority::make(const QString &folder, QString *error)
{
    const QDir dir(folder);
    // "-nodes" writes the key unencrypted, so it can be read later without a passphrase.
    const QStringList ecKey {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
        QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
    {
        // The block closes the file, and so flushes it, before openssl reads it in the last step.
        QFile extensions(dir.filePath(QStringLiteral("hub.ext")));
        if (!extensions.open(QIODevice::WriteOnly)) {
            if (error)
                *error = extensions.errorString();
            return std::nullopt;
        }
        extensions.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                         "extendedKeyUsage=serverAuth\n");
    }
    // The order matters: the last step signs hub.csr with the authority's key and certificate, so
    // both must exist. The extensions are given at signing, as openssl does not copy them from a
    // request by default; without the subjectAltName entry, clients that check the address would
    // refuse the certificate.
    const QList<QStringList> steps {
        QStringList {QStringLiteral("req"), QStringLiteral("-x509")} + ecKey
            + QStringList {QStringLiteral("-keyout"), QStringLiteral("authority.key"), QStringLiteral("-out"),
                QStringLiteral("authority.pem"), QStringLiteral("-days"), QStringLiteral("2"),
                QStringLiteral("-subj"), QStringLiteral("/CN=Tolvex Test Authority"), QStringLiteral("-addext"),
                QStringLiteral("basicConstraints=critical,CA:TRUE"), QStringLiteral("-addext"),
                QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")},
        QStringList {QStringLiteral("req")} + ecKey
            + QStringList {QStringLiteral("-keyout"), QStringLiteral("hub.key"), QStringLiteral("-out"),
                QStringLiteral("hub.csr"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1")},
        QStringList {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"), QStringLiteral("hub.csr"),
            QStringLiteral("-CA"), QStringLiteral("authority.pem"), QStringLiteral("-CAkey"),
            QStringLiteral("authority.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
            QStringLiteral("hub.pem"), QStringLiteral("-days"), QStringLiteral("2"), QStringLiteral("-extfile"),
            QStringLiteral("hub.ext")},
    };
    for (const QStringList &step : steps) {
        if (const QString failure = run(folder, step); !failure.isEmpty()) {
            if (error)
                *error = failure;
            return std::nullopt;
        }
    }
    TestAuthority made;
    made.authorityPath = dir.filePath(QStringLiteral("authority.pem"));
    made.authority = QSslCertificate(readFile(made.authorityPath));
    made.certificate = QSslCertificate(readFile(dir.filePath(QStringLiteral("hub.pem"))));
    // The algorithm must match the key made above; read as another kind, the key would be null.
    made.key = QSslKey(readFile(dir.filePath(QStringLiteral("hub.key"))), QSsl::Ec);
    if (made.authority.isNull() || made.certificate.isNull() || made.key.isNull()) {
        if (error)
            *error = QStringLiteral("the certificates made by openssl cannot be read");
        return std::nullopt;
    }
    return made;
}

} // namespace testhub
