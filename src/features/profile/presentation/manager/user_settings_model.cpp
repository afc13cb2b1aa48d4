/*
 * Maps the shared settings provider onto a phase, a time zone and an error text, which one
 * callback renews together before it emits changed().
 */
#include "user_settings_model.h"

#include "features/profile/application/user_settings_provider.h"

namespace tolvex::profile {

UserSettingsModel::UserSettingsModel(QObject *parent)
    : state::ViewModel(parent)
{
}

void UserSettingsModel::setUp()
{
    // Comes before the watch, so that the watch starts on a fresh fetch; a failure that arrives
    // later is shown and stays.
    if (read(userSettingsProvider).isError())
        requireContainer().invalidate(userSettingsProvider);
    watch(userSettingsProvider, [this](const state::AsyncValue<std::optional<hub::ApiUserSetVo>> &settings) {
        if (settings.isLoading())
            m_phase = Phase::Loading;
        else if (settings.isError())
            m_phase = Phase::Failed;
        else
            m_phase = settings.value() ? Phase::Settings : Phase::NoSettings;
        // The phase guards the dereference: only Settings means that value() holds something.
        m_timezone = m_phase == Phase::Settings ? settings.value()->timezone.value_or(QString()) : QString();
        m_errorText = m_phase == Phase::Failed ? settings.errorText() : QString();
        emit changed();
    });
}

} // namespace tolvex::profile
