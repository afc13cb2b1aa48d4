#include "tolvex/hub/client/vir_ide_vodiduv.h"

namespace tolvex::hub {

std::shared_ptr<VirIdeVodiduv> VirIdeVodiduv::create(QUrl baseUrl, HubTimeouts timeouts,
                                                     std::vector<std::shared_ptr<HubInterceptor>> interceptors)
{
    return std::shared_ptr<VirIdeVodiduv>(new VirIdeVodiduv(
        std::make_unique<HubHttpClient>(std::move(baseUrl), timeouts, std::move(interceptors))));
}

VirIdeVodiduv::VirIdeVodiduv(std::unique_ptr<HubHttpClient> http)
    : m_http(std::move(http))
{
}

} // namespace tolvex::hub
