#include "features/profile/application/user_settings_provider.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/app_exception.h"
#include "core/state/container.h"
#include "features/authentication/application/auth_controller.h"
#include "features/initialization/iot_hub_provider.h"

namespace tolvex::profile {

namespace {

/// The customer signed in, or none while signed out or while a sign-in or sign-out runs.
std::optional<hub::ApiCustomerVo> signedInCustomer(const auth::AuthController::Session &session)
{
    return session.isData() ? session.value() : std::nullopt;
}

} // namespace

state::Task<std::optional<hub::ApiUserSetVo>> userSettings(state::Ref &ref)
{
    if (!ref.watch(auth::authControllerProvider, signedInCustomer))
        co_return std::nullopt;
    const hub::HubAnswer<hub::CommonResultApiUserSetVo> answer =
        co_await ref.read(initialization::iotHubProvider)->v2OpenapiUserSettingInfoPost();
    if (!answer.succeeded()) {
        throw PlainException::orKey(answer.error, MessageKey::profileFailedToFetchSettings);
    }
    co_return answer.body->data;
}

// A failure shows at once instead of behind retries; the next view that shows the settings asks
// again (UserSettingsModel).
const state::AsyncProvider<std::optional<hub::ApiUserSetVo>> userSettingsProvider(
    userSettings, state::ProviderOptions{.keepForRun = true, .retry = state::noRetry});

} // namespace tolvex::profile
