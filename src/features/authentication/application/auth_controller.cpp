#include "features/authentication/application/auth_controller.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"
#include "core/state/container.h"
#include "env/build_settings.h"
#include "features/initialization/iot_hub_provider.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

namespace tolvex::auth {

namespace {

using hub::ApiCustomerVo;

S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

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
    launch(signIn(api()->v2SystemLoginPost(command), texts().authWrongUsernameOrPassword()));
}

void AuthController::loginApiKey(QString apiKey, QString apiSecret)
{
    const hub::ApiCreateTokenCommand command{.apiKey = std::move(apiKey), .apiSecret = std::move(apiSecret)};
    launch(signIn(api()->v2OpenapiSystemCreateTokenPost(command), texts().authWrongApiKeyOrApiSecret()));
}

state::Task<void> AuthController::signIn(state::Task<hub::HubAnswer<hub::CommonResultString>> request,
                                         QString wrongCredentialsText)
{
    setState(Session::loading());
    try {
        const hub::HubAnswer<hub::CommonResultString> answer = co_await std::move(request);
        if (!answer.succeeded()) {
            if (answer.body && answer.body->code == UnauthorizedException::serviceCode)
                throw UnauthorizedException(texts().authFailedToLogin(), wrongCredentialsText);
            throw PlainException(answer.error.value_or(texts().authLoginFailed()));
        }
        if (!answer.body->data)
            throw std::runtime_error("Missing value: the sign-in answer has no token");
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
        co_await signOut();
        throw PlainException(texts().authFailedToFetchCustomer());
    }
    const auto &customers = answer.body->data;
    if (!customers)
        throw std::runtime_error("Missing value: the customer tree answer has no data");
    if (customers->isEmpty())
        throw std::runtime_error("No element: the customer tree answer is empty");
    if (customers->size() > 1)
        throw std::runtime_error("Too many elements: the customer tree answer has more than one root");
    co_return customers->first();
}

void AuthController::logout()
{
    launch(signOut());
}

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
    const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
    QByteArray cipher(plain.size() + EVP_MAX_BLOCK_LENGTH, Qt::Uninitialized);
    auto *out = reinterpret_cast<unsigned char *>(cipher.data());
    int written = 0;
    int finalWritten = 0;
    if (!context || EVP_EncryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, keyBytes, keyBytes) != 1
        || EVP_EncryptUpdate(context.get(), out, &written, reinterpret_cast<const unsigned char *>(plain.constData()),
                             int(plain.size()))
               != 1
        || EVP_EncryptFinal_ex(context.get(), out + written, &finalWritten) != 1)
        throw std::runtime_error("The password cipher failed");
    cipher.truncate(written + finalWritten);
    return QString::fromLatin1(cipher.toBase64());
}

} // namespace tolvex::auth
