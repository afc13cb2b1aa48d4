/*
 * Provides the hub's address and time limits, and builds from them the shared service client,
 * whose interceptor ties requests to the stored session and its logout.
 */
#include "features/initialization/iot_hub_provider.h"

#include "core/state/container.h"
#include "env/build_settings.h"
#include "features/authentication/application/auth_controller.h"
#include "tolvex/hub/client/iot_interceptor.h"

namespace tolvex::initialization {

const state::Provider<HubEndpoint> hubEndpointProvider(
    [](state::Ref &) { return HubEndpoint{.baseUrl = QUrl(QString::fromUtf8(env::kHubBaseUrl)), .timeouts = {}}; },
    state::ProviderOptions{.keepForRun = true});

const state::Provider<std::shared_ptr<hub::VirIdeVodiduv>> iotHubProvider(
    [](state::Ref &ref) {
        const HubEndpoint endpoint = ref.read(hubEndpointProvider);
        const std::shared_ptr<auth::TokenStore> store = ref.read(auth::tokenStoreProvider);
        state::Container &container = ref.container();
        // The token is asked from the store at each call instead of being captured once, so the
        // client need not be rebuilt after a new sign-in. The store is kept alive by the shared
        // pointer; the container is held by reference and has to outlive the client.
        auto interceptor = std::make_shared<hub::IotInterceptor>(
            [store] { return store->read(); },
            // Started, not awaited: the answer goes on to its caller meanwhile.
            [&container] { container.notifier(auth::authControllerProvider).logout(); });
        return hub::VirIdeVodiduv::create(endpoint.baseUrl, endpoint.timeouts, {std::move(interceptor)});
    },
    state::ProviderOptions{.keepForRun = true});

} // namespace tolvex::initialization
