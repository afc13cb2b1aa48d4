/*
 * Moves the session state along through coroutines started with launch(): the recovery at start,
 * the sign-ins and the sign-out. Both sign-ins share one path that takes the token from the
 * answer, stores it and then fetches the customer, in that order. Recovery, sign-in and sign-out
 * turn their exceptions into a failure state, while fetchCustomer throws to its caller. The hub
 * client and the token store are read from the container at each use.
 */
#include "features/authentication/application/auth_controller.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"
#include "core/state/container.h"
#include "env/build_settings.h"
#include "features/initialization/iot_hub_provider.h"

#include <openssl/evp.h>

#include <memory>

namespace tolvex::auth {

namespace {

using hub::ApiCustomerVo;

} // namespace

AuthController::Session AuthController::build(state::Ref &ref)
{
    // On the next turn, so that the recovery's states follow this first one.
    ref.schedule(state::Duration::zero(), [this] { launch(loginRecovery()); });
    return Session::loading();
}

std::shared_ptr<hub::VirIdeVodiduv> AuthController::api()
{
    return ref().read(initialization::iotHubProvider);
}

std::shared_ptr<TokenStore> AuthController::tokenStore()
{
    return ref().read(tokenStoreProvider);
}

state::Task<void> AuthController::loginRecovery()
{
    try {
        // No stored token is a normal signed-out session, not a failure; a read that throws goes
        // to the catch below.
        if (!(co_await tokenStore()->read())) {
            // No service call: the client is not even built.
            setState(Session::data(std::nullopt));
            co_return;
        }
        ApiCustomerVo customer = co_await fetchCustomer();
        setState(Session::data(std::move(customer)));
    } catch (...) {
        setState(Session::failure(std::current_exception()));
    }
}

void AuthController::login(QString userName, QString password)
{
    const hub::LoginCommand command{.userNo = std::move(userName), .password = encryptAES(password)};
    launch(signIn(api()->v2SystemLoginPost(command), CatalogueText(MessageKey::authWrongUsernameOrPassword)));
}

void AuthController::loginApiKey(QString apiKey, QString apiSecret)
{
    const hub::ApiCreateTokenCommand command{.apiKey = std::move(apiKey), .apiSecret = std::move(apiSecret)};
    launch(signIn(api()->v2OpenapiSystemCreateTokenPost(command),
        CatalogueText(MessageKey::authWrongApiKeyOrApiSecret)));
}

// The caller makes the request and supplies the text for wrong credentials, which is all that
// differs between the password and the API key sign-in.
state::Task<void> AuthController::signIn(
    state::Task<hub::HubAnswer<hub::CommonResultString>> request, CatalogueText wrongCredentialsText)
{
    setState(Session::loading());
    try {
        const hub::HubAnswer<hub::CommonResultString> answer = co_await std::move(request);
        if (!answer.succeeded()) {
            // The body is tested first because a failed answer may come without one. Only this
            // service code counts as wrong credentials; other failures take the general path
            // below.
            if (answer.body && answer.body->code == UnauthorizedException::serviceCode)
                throw UnauthorizedException(
                    CatalogueText(MessageKey::authFailedToLogin), std::move(wrongCredentialsText));
            throw PlainException::orKey(answer.error, MessageKey::authLoginFailed);
        }
        // A successful answer can still lack a token, and then nothing is written to the store.
        if (!answer.body->data)
            throw LocalizedException(CatalogueText(MessageKey::authNoToken));
        // If the write throws, the customer is not fetched and the session ends as a failure.
        co_await tokenStore()->write(*answer.body->data);
        ApiCustomerVo customer = co_await fetchCustomer();
        setState(Session::data(std::move(customer)));
    } catch (...) {
        setState(Session::failure(std::current_exception()));
    }
}

state::Task<ApiCustomerVo> AuthController::fetchCustomer()
{
    const hub::HubAnswer<hub::CommonResultListApiCustomerVo> answer =
        co_await api()->v2OpenapiCustomerTreePost(hub::ApiCustomerTreeQuery{});
    if (!answer.succeeded()) {
        // signOut catches its own errors, so the throw below is reached even when the token cannot
        // be removed. Watchers see loading, then signed out or the store's error, and last the
        // failure that recovery or sign-in sets for this exception.
        co_await signOut();
        throw PlainException(CatalogueText(MessageKey::authFailedToFetchCustomer));
    }
    // A list answer always decodes as a list, an empty one for a missing or null `data`.
    const QList<ApiCustomerVo> &customers = *answer.body->data;
    // Exactly one root customer is accepted. Unlike the refusal above, an empty or longer list
    // throws without signing out, so the stored token stays.
    if (customers.isEmpty())
        throw LocalizedException(CatalogueText(MessageKey::authNoRootCustomer));
    if (customers.size() > 1)
        throw LocalizedException(CatalogueText(MessageKey::authSeveralRootCustomers));
    co_return customers.first();
}

void AuthController::logout()
{
    launch(signOut());
}

// Does not throw: a store error becomes the session state. Both logout and fetchCustomer rely on
// this.
state::Task<void> AuthController::signOut()
{
    setState(Session::loading());
    try {
        co_await tokenStore()->remove();
        setState(Session::data(std::nullopt));
    } catch (...) {
        setState(Session::failure(std::current_exception()));
    }
}

QString AuthController::encryptAES(const QString &text)
{
    const QByteArray key(env::kPasswordKey);
    const QByteArray plain = text.toUtf8();
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    // The cipher reads 16 bytes through this pointer for the key and 16 for the initialisation
    // vector, so the key text must be at least 16 bytes long.
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    // Padding adds 1 to 16 bytes, so the output is longer than the input and needs the extra room.
    // For 20 plain bytes the update writes 16 and the final step 16 more, giving 32 bytes, or 44
    // characters in Base64.
    QByteArray cipher(plain.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    int written = 0;
    int finalWritten = 0;
    // The chain stops at the first failing step, so a null context never reaches the cipher calls.
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keyBytes, keyBytes) != 1
        || EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char *>(plain.constData()),
                             int(plain.size()))
               != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1)
        throw LocalizedException(CatalogueText(MessageKey::authPasswordCipherFailed));
    cipher.truncate(written + finalWritten);
    return QString::fromLatin1(cipher.toBase64());
}

} // namespace tolvex::auth
