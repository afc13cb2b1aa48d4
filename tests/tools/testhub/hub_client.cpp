/*
 * Sends requests to a hub and turns each asynchronous reply into a plain value. Both post() and
 * get() build the address from the origin and a path and hand the reply to wait(), which runs an
 * event loop until the answer or the time limit. signIn() is a post() whose password goes through
 * encryptPassword() first, and the token it returns is passed back by the caller as the
 * authorization of later posts.
 */
#include "hub_client.h"

#include "env/build_settings.h"

#include <QEventLoop>
#include <QNetworkRequest>
#include <QTimer>

#include <openssl/evp.h>

#include <memory>

// Header names are compared without regard to case, as HTTP has them. The first match counts; a
// missing header and an empty one both give an empty array.
QByteArray HubReply::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

nlohmann::ordered_json HubReply::json() const
{
    return nlohmann::ordered_json::parse(body.toStdString(), nullptr, false);
}

HubClient::HubClient(QUrl origin) : m_origin(std::move(origin))
{
    // A redirect is handed to the test as it came, with its own status, instead of being followed.
    m_network.setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
}

HubReply HubClient::post(const QString &path, const std::optional<QByteArray> &body,
    const std::optional<QByteArray> &authorization, int waitMs)
{
    QUrl url = m_origin;
    // setPath() takes a path alone: a question mark in it is encoded and does not start a query.
    url.setPath(path);
    QNetworkRequest request(url);
    if (authorization)
        request.setRawHeader("authorization", *authorization);
    if (body)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    // No body and an empty body both post zero bytes; they differ in the content type set above.
    return wait(m_network.post(request, body.value_or(QByteArray())), waitMs);
}

HubReply HubClient::get(const QString &path, int waitMs)
{
    QUrl url = m_origin;
    url.setPath(path);
    return wait(m_network.get(QNetworkRequest(url)), waitMs);
}

QByteArray HubClient::signIn()
{
    const nlohmann::ordered_json command {
        {"userNo", "demo"}, {"password", encryptPassword("demo1234").toStdString()}};
    const HubReply reply
        = post(QStringLiteral("/gps/v2/system/login"), QByteArray::fromStdString(command.dump()));
    const auto envelope = reply.json();
    return envelope.is_object() && envelope["data"].is_string()
        ? QByteArray::fromStdString(envelope["data"].get<std::string>())
        : QByteArray();
}

HubReply HubClient::wait(QNetworkReply *reply, int waitMs)
{
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    timer.start(waitMs);
    loop.exec();

    HubReply answer;
    // Read before abort(), which itself finishes the reply and would make a timeout look like an
    // answer.
    answer.finished = reply->isFinished();
    if (!answer.finished)
        reply->abort();
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return answer;
}

// AES-128 in CBC mode with the key's first 16 bytes also as the initial vector, so one password
// always gives the same text. The result is Base64.
QByteArray encryptPassword(const QByteArray &password)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const auto *key = reinterpret_cast<const unsigned char *>(env::kPasswordKey);
    EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, key);
    // Padding adds 1 to 16 bytes, so one spare block is enough. For 8 bytes in, the update writes
    // 0 and the final call 16, and the buffer of 24 is cut to 16.
    QByteArray cipherText(password.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(cipherText.data());
    int written = 0;
    int finalWritten = 0;
    EVP_EncryptUpdate(context.get(), out, &written,
        reinterpret_cast<const unsigned char *>(password.constData()), int(password.size()));
    EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten);
    cipherText.truncate(written + finalWritten);
    return cipherText.toBase64();
}
