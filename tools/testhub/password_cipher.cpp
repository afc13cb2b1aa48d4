/*
 * Decrypts a password in one pass: strict Base64 decoding, then AES through OpenSSL's EVP calls.
 * Each failure gives the same empty result, without telling which step refused.
 */
#include "testhub/password_cipher.h"

#include <openssl/evp.h>

#include <memory>

namespace testhub {

PasswordCipher::PasswordCipher(QByteArray keyText) : m_key(std::move(keyText)) { }

std::optional<QByteArray> PasswordCipher::decrypt(const QByteArray &base64) const
{
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    // OpenSSL reads 16 bytes from the bare key pointer without knowing its length, so a shorter
    // key must not get past here.
    if (!decoded || decoded.decoded.isEmpty() || m_key.size() != 16)
        return std::nullopt;
    const QByteArray &cipherText = decoded.decoded;

    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(
        EVP_CIPHER_CTX_new(), EVP_CIPHER_CTX_free);
    const auto *key = reinterpret_cast<const unsigned char *>(m_key.constData());
    if (!context || EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, key) != 1)
        return std::nullopt;

    QByteArray plain(cipherText.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(plain.data());
    int written = 0;
    int finalWritten = 0;
    // Final fails when the length is not a multiple of 16 or the padding is wrong.
    if (EVP_DecryptUpdate(context.get(), out, &written,
            reinterpret_cast<const unsigned char *>(cipherText.constData()), int(cipherText.size()))
            != 1
        || EVP_DecryptFinal_ex(context.get(), out + written, &finalWritten) != 1) {
        return std::nullopt;
    }
    // For a 20-byte password the cipher text is 32 bytes: Update writes 16 and holds back the last
    // block, Final adds 4, and the buffer is cut to 20.
    plain.truncate(written + finalWritten);
    return plain;
}

} // namespace testhub
