#pragma once

#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/authentication/application/auth_controller.h"
#include "features/initialization/iot_hub_provider.h"
#include "support/holding_clock.h"
#include "support/memory_token_store.h"
#include "testhub/test_hub.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace tolvex::testing {

/// Makes container's service client talk to hub and its session keep the token in store.
inline void useLocalHub(state::Container &container, const testhub::TestHub &hub,
                        std::shared_ptr<auth::TokenStore> store)
{
    using namespace std::chrono_literals;
    container.overrideWithValue(initialization::hubEndpointProvider,
                                initialization::HubEndpoint{.baseUrl = hub.baseUrl(),
                                                            .timeouts = {.connect = 5s, .answer = 5s}});
    container.overrideWithValue(auth::tokenStoreProvider, std::move(store));
}

/// How many requests to path hub has received.
inline int requestCount(const testhub::TestHub &hub, const QString &path)
{
    const auto requests = hub.requests();
    return static_cast<int>(std::count_if(requests.begin(), requests.end(),
                                          [&path](const auto &request) { return request.path == path; }));
}

/// A container whose session signs in against a local hub and keeps the token in memory.
class SessionFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { S::load(LocaleId{"en", std::nullopt, "US"}); }

    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        useLocalHub(container, hub, store);
    }

    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    std::shared_ptr<HoldingClock> clock = std::make_shared<HoldingClock>();
    state::Container container{clock};
};

} // namespace tolvex::testing
