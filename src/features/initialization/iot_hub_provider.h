#pragma once

#include "core/state/provider.h"
#include "tolvex/hub/client/vir_ide_vodiduv.h"

#include <QUrl>

namespace tolvex::initialization {

/// Where the service client sends its requests and how long it waits.
struct HubEndpoint
{
    QUrl baseUrl;
    hub::HubTimeouts timeouts;

    bool operator==(const HubEndpoint &) const = default;
};

/// The build's service address with the default time limits (10 s to connect, 30 s to answer).
/// Tests override it with the address of their local hub.
extern const state::Provider<HubEndpoint> hubEndpointProvider;

/// The one service client of the run, built on first read and never rebuilt. Its interceptor
/// sends the session token and starts the session's sign-out on an answer of 401. Read it once
/// per use; nothing needs to watch it.
extern const state::Provider<std::shared_ptr<hub::VirIdeVodiduv>> iotHubProvider;

} // namespace tolvex::initialization
