#pragma once

#include "support/run_task.h"
#include "testhub/test_hub.h"
#include "tolvex/hub/client/iot_interceptor.h"
#include "tolvex/hub/client/vir_ide_vodiduv.h"

#include <gtest/gtest.h>

/// A client with the token interceptor against a local hub; the stored token is `token` and
/// every sign-out it starts is counted.
class HubClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(hub.listen(0));
        api = makeClient({});
    }

    std::shared_ptr<tolvex::hub::VirIdeVodiduv> makeClient(tolvex::hub::HubTimeouts timeouts)
    {
        auto interceptor = std::make_shared<tolvex::hub::IotInterceptor>(
            [this] { return readToken(); }, [this] { ++signOuts; });
        return tolvex::hub::VirIdeVodiduv::create(hub.baseUrl(), timeouts, {interceptor});
    }

    /// Signs in with the fixture's API key and stores the token.
    QString signIn()
    {
        const auto answer = tolvex::testing::runTask(api->v2OpenapiSystemCreateTokenPost(
            {.apiKey = QStringLiteral("tvx-demo-key"), .apiSecret = QStringLiteral("demo secret 2026")}));
        token = answer.body.value().data.value();
        return *token;
    }

    tolvex::state::Task<std::optional<QString>> readToken() { co_return token; }

    testhub::TestHub hub;
    std::shared_ptr<tolvex::hub::VirIdeVodiduv> api;
    std::optional<QString> token;
    int signOuts = 0;
};
