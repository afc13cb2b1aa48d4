/*
 * Provides the run's token store as a KeychainTokenStore, kept for the run because it remembers
 * the token in memory.
 */
#include "features/authentication/application/token_store.h"

#include "core/state/element.h"
#include "features/authentication/application/keychain_token_store.h"

namespace tolvex::auth {

const state::Provider<std::shared_ptr<TokenStore>> tokenStoreProvider(
    [](state::Ref &) -> std::shared_ptr<TokenStore> { return std::make_shared<KeychainTokenStore>(); },
    state::ProviderOptions{.keepForRun = true});

} // namespace tolvex::auth
