#pragma once

#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/authentication/application/auth_controller.h"
#include "features/initialization/iot_hub_provider.h"
#include "testhub/test_hub.h"

#include <gtest/gtest.h>

namespace tolvex::testing {

/// A container whose session signs in against a local hub and keeps the token in memory.
class SessionFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { S::load(LocaleId{"en", std::nullopt, "US"}); }

    void SetUp() override
    {
        using namespace std::chrono_literals;
        ASSERT_TRUE(hub.listen(0));
        container.overrideWithValue(initialization::hubEndpointProvider,
                                    initialization::HubEndpoint{.baseUrl = hub.baseUrl(),
                                                                .timeouts = {.connect = 5s, .answer = 5s}});
        container.overrideWithValue(auth::tokenStoreProvider, std::shared_ptr<auth::TokenStore>(store));
    }

    testhub::TestHub hub;
    std::shared_ptr<auth::MemoryTokenStore> store = std::make_shared<auth::MemoryTokenStore>();
    state::Container container;
};

} // namespace tolvex::testing
