#pragma once

#include "core/exceptions/catalogue_text.h"
#include "core/state/notifier.h"
#include "features/authentication/application/token_store.h"
#include "tolvex/hub/client/vir_ide_vodiduv.h"

#include <QString>

#include <optional>

namespace tolvex::auth {

/// The session: signed out (data without customer), signed in (data with the root customer of
/// the account's tree), loading while a recovery, sign-in or sign-out runs, or the error of the
/// last failed recovery or sign-in. At start it recovers the session from a stored token.
class AuthController
    : public tolvex::state::Notifier<tolvex::state::AsyncValue<std::optional<tolvex::hub::ApiCustomerVo>>>
{
public:
    using Session = tolvex::state::AsyncValue<std::optional<tolvex::hub::ApiCustomerVo>>;

    Session build(state::Ref &ref) override;

    /// Signs in with the user name as typed and the enciphered password.
    void login(QString userName, QString password);
    /// Signs in with the developer API key and secret exactly as typed.
    void loginApiKey(QString apiKey, QString apiSecret);
    /// Removes the stored token and ends signed out (or with the store's error).
    void logout();
    /// The signed-in root customer. A refused customer tree signs out first and then fails.
    state::Task<hub::ApiCustomerVo> fetchCustomer();

    /// AES-128-CBC with PKCS7 padding over the UTF-8 bytes of `text`, key and initialisation
    /// vector both the build's key text; the cipher text in Base64.
    static QString encryptAES(const QString &text);

private:
    state::Task<void> loginRecovery();
    state::Task<void> signIn(
        state::Task<hub::HubAnswer<hub::CommonResultString>> request, CatalogueText wrongCredentialsText);
    state::Task<void> signOut();
    std::shared_ptr<hub::VirIdeVodiduv> api();
    std::shared_ptr<TokenStore> tokenStore();
};

/// The session state holder; the routing watches it for the whole run.
inline const tolvex::state::NotifierProvider<AuthController> authControllerProvider;

} // namespace tolvex::auth
