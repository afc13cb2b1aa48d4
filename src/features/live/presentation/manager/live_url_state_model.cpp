#include "live_url_state_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/failure_texts.h"
#include "features/live/application/live_player_controller.h"

namespace tolvex::live {

LiveUrlStateModel::LiveUrlStateModel(QObject *parent)
    : RowViewModel(Inputs::Channel, parent)
{
}

void LiveUrlStateModel::bindRow()
{
    watchRow(liveUrlProvider(devices::LiveKey{*channelId(), imei()}), [this](const state::AsyncValue<QString> &url) {
        if (url.isError()) {
            const FailureTexts texts = failureTexts(url.error(), S::current()->commonPleaseTryAgainLater());
            update(false, true, texts.title, texts.message);
        } else {
            update(url.isLoading() && !url.isRefreshing(), false, {}, {});
        }
    });
}

void LiveUrlStateModel::clearRow()
{
    update(true, false, {}, {});
}

void LiveUrlStateModel::update(bool loading, bool failed, QString title, QString message)
{
    if (m_loading == loading && m_failed == failed && m_errorTitle == title && m_errorMessage == message)
        return;
    m_loading = loading;
    m_failed = failed;
    m_errorTitle = std::move(title);
    m_errorMessage = std::move(message);
    emit changed();
}

} // namespace tolvex::live
