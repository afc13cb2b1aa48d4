/*
 * Turns the row's live URL provider into one loading flag and one stored failure. bindRow() and
 * clearRow() both report through update(), which stores the new state before it signals.
 */
#include "live_url_state_model.h"

#include "core/constant/localization/language_follow.h"
#include "core/exceptions/failure_texts.h"
#include "features/live/application/live_player_controller.h"

namespace tolvex::live {

LiveUrlStateModel::LiveUrlStateModel(QObject *parent)
    : RowViewModel(Inputs::Channel, parent)
{
    l10n::followLanguage(this, [this] {
        if (m_error)
            emit changed();
    });
}

QString LiveUrlStateModel::errorTitle() const
{
    return failureTexts(m_error).title;
}

QString LiveUrlStateModel::errorMessage() const
{
    return failureTexts(m_error).message;
}

void LiveUrlStateModel::bindRow()
{
    watchRow(liveUrlProvider(devices::LiveKey {*channelId(), imei()}),
        [this](const state::AsyncValue<QString> &url) {
            // Failure is tested first, so it wins over loading; a refresh without one counts as
            // not loading.
            if (url.isError())
                update(false, url.error());
            else
                update(url.isLoading() && !url.isRefreshing(), {});
        });
}

void LiveUrlStateModel::clearRow()
{
    update(true, {});
}

void LiveUrlStateModel::update(bool loading, std::exception_ptr error)
{
    // Exceptions compare by identity, so a new failure with the same text still signals.
    if (m_loading == loading && m_error == error)
        return;
    m_loading = loading;
    m_error = std::move(error);
    emit changed();
}

} // namespace tolvex::live
