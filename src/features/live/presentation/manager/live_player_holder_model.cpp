/*
 * Maps the asynchronous value of a channel's player controller to a stage, an error and a player
 * for the view. Every change goes through update(), which compares, stores and signals; clearRow()
 * takes the same way back to Loading.
 */
#include "live_player_holder_model.h"

#include "core/constant/localization/language_follow.h"
#include "core/state/errors.h"
#include "features/live/application/live_player_controller.h"

namespace tolvex::live {

using PlayerValue = state::AsyncValue<std::shared_ptr<LivePlayer>>;

LivePlayerHolderModel::LivePlayerHolderModel(QObject *parent)
    : RowViewModel(Inputs::Channel, parent)
{
    l10n::followLanguage(this, [this] {
        // The error is worded on reading, so signalling again is enough to have it read in the new
        // language.
        if (m_error)
            emit stageChanged();
    });
}

QString LivePlayerHolderModel::errorText() const
{
    return state::errorText(m_error);
}

void LivePlayerHolderModel::bindRow()
{
    watchRow(livePlayerControllerProvider(devices::LiveKey{*channelId(), imei()}), [this](const PlayerValue &value) {
        if (value.isRefreshing()) {
            // The old player is being released: let go of it now and keep the stage, so the
            // same picture view stays with its last frame.
            update(m_stage, m_error, nullptr);
        } else if (value.isLoading()) {
            update(Stage::Loading, {}, nullptr);
        } else if (value.isError()) {
            update(Stage::Failed, value.error(), nullptr);
        } else if (!value.value() || value.value()->released()) {
            // A missing player and one already released look the same to the view, so it is never
            // handed a released one here.
            update(Stage::Absent, {}, nullptr);
        } else {
            update(Stage::Ready, {}, value.value());
        }
    });
}

void LivePlayerHolderModel::clearRow()
{
    update(Stage::Loading, {}, nullptr);
}

void LivePlayerHolderModel::update(Stage stage, std::exception_ptr error, std::shared_ptr<LivePlayer> player)
{
    // Both comparisons come before the assignments, and both signals after them, so a handler of
    // stageChanged() already reads the new player.
    const bool stageChanges = m_stage != stage || m_error != error;
    const bool playerChanges = m_player != player;
    m_stage = stage;
    m_error = std::move(error);
    m_player = std::move(player);
    if (stageChanges)
        emit stageChanged();
    if (playerChanges)
        emit playerChanged();
}

} // namespace tolvex::live
