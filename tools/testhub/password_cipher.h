#pragma once

#include <QByteArray>

#include <optional>

namespace testhub {

/// Reverses the sign-in password cipher: AES-128-CBC with PKCS7 padding, key and
/// initialisation vector both the 16 bytes of the shared key text, cipher text in Base64.
class PasswordCipher
{
public:
    explicit PasswordCipher(QByteArray keyText);

    /// The UTF-8 password, or nothing when the text is not Base64 of a valid cipher text.
    std::optional<QByteArray> decrypt(const QByteArray &base64) const;

private:
    QByteArray m_key;
};

} // namespace testhub
