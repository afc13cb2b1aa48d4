#include "features/authentication/application/token_store.h"

#include "core/state/element.h"
#include "features/authentication/application/keychain_token_store.h"

namespace tolvex::auth {

state::Task<std::optional<QString>> MemoryTokenStore::read()
{
    co_return m_token;
}

state::Task<void> MemoryTokenStore::write(QString token)
{
    m_token = std::move(token);
    co_return;
}

state::Task<void> MemoryTokenStore::remove()
{
    m_token.reset();
    co_return;
}

const state::Provider<std::shared_ptr<TokenStore>> tokenStoreProvider(
    [](state::Ref &) -> std::shared_ptr<TokenStore> { return std::make_shared<KeychainTokenStore>(); },
    state::ProviderOptions{.keepForRun = true});

} // namespace tolvex::auth
