#include "replay_player_source_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/exceptions/failure_texts.h"
#include "core/utils/format.h"
#include "features/devices/application/device_selection.h"
#include "features/replay/application/replay_nodes.h"
#include "features/replay/application/replay_segments.h"
#include "features/replay/application/replay_url.h"

#include <exception>

namespace tolvex::replay {

ReplayPlayerSourceModel::ReplayPlayerSourceModel(QObject *parent)
    : ViewModel(parent)
{
    connect(this, &ViewModel::activeChanged, this, [this] {
        for (auto *watches : {&m_inputWatches, &m_keyWatches}) {
            for (state::Subscription &watch : *watches)
                watch.setPaused(!active());
        }
    });
}

void ReplayPlayerSourceModel::setImei(const QString &imei)
{
    if (m_imei == imei)
        return;
    m_imei = imei;
    emit inputsChanged();
    bindInputs();
}

void ReplayPlayerSourceModel::setChannelId(int channelId)
{
    if (m_channelId == channelId)
        return;
    m_channelId = channelId;
    emit inputsChanged();
    bindInputs();
}

void ReplayPlayerSourceModel::selectGlobally()
{
    if (!m_imei.isEmpty())
        notifier(devices::globalDeviceSelectedControllerProvider).select(m_channelId, m_imei);
}

void ReplayPlayerSourceModel::setUp()
{
    m_setUp = true;
    bindInputs();
}

void ReplayPlayerSourceModel::bindInputs()
{
    if (!m_setUp)
        return;
    m_inputWatches.clear();
    m_segment.reset();
    m_node.reset();
    if (m_imei.isEmpty()) {
        rebuildKey();
        return;
    }
    m_inputWatches.push_back(subscribe(replaySelectedItemProvider(ReplayListKey {m_channelId, m_imei}),
        [this](const std::optional<hub::ApiVideoHistoryVo> &segment) {
            m_segment = segment;
            rebuildKey();
        }));
    m_inputWatches.push_back(subscribe(
        globalReplayMediaServerNodeProvider, [this](const state::AsyncValue<MediaServerNode> &node) {
            // Only a loaded node makes a key; while it reloads the player of the old key stays.
            if (node.isData())
                m_node = node.value();
            else if (!node.hasValue())
                m_node.reset();
            rebuildKey();
        }));
}

void ReplayPlayerSourceModel::rebuildKey()
{
    if (!m_segment || !m_node) {
        setKey(KeyStage::KeyWaiting, std::nullopt, {});
        return;
    }
    try {
        // The channel that recorded the segment, whichever channel's list it was chosen in.
        if (!m_segment->channelId)
            throw std::invalid_argument("the segment has no channel");
        // Read as wall-clock values, so that the times go back exactly as the service sent them
        // whatever the local daylight saving rules make of them.
        ReplayKey key {
            .channelId = *m_segment->channelId,
            .endTime = Format::parseApiStandard(m_segment->endTime, true),
            .imei = m_imei,
            .replayMediaServerNode = *m_node,
            .startTime = Format::parseApiStandard(m_segment->startTime, true),
        };
        if (!key.startTime.isValid() || !key.endTime.isValid())
            throw std::invalid_argument("the segment has no valid start or end time");
        setKey(KeyStage::KeyReady, std::move(key), {});
    } catch (const std::exception &failure) {
        setKey(KeyStage::KeyInvalid, std::nullopt, S::current()->commonErrorLabel(QString::fromUtf8(failure.what())));
    }
}

void ReplayPlayerSourceModel::setKey(KeyStage stage, std::optional<ReplayKey> key, QString errorText)
{
    if (m_keyStage == stage && m_key == key && m_keyErrorText == errorText)
        return;
    m_keyWatches.clear();
    m_keyStage = stage;
    m_key = std::move(key);
    m_keyErrorText = std::move(errorText);
    setAddress(Stage::Loading);
    setPlayer(Stage::Loading);
    emit keyChanged();
    if (!m_key)
        return;
    m_keyWatches.push_back(
        subscribe(replayUrlProvider(*m_key), [this](const state::AsyncValue<ReplayAddresses> &url) {
            if (url.isData()) {
                setAddress(Stage::Ready);
            } else if (url.isError()) {
                const FailureTexts texts
                    = failureTexts(url.error(), S::current()->commonPleaseTryAgainLater());
                setAddress(Stage::Failed, texts.title, texts.message);
            } else {
                setAddress(Stage::Loading);
            }
        }));
    m_keyWatches.push_back(subscribe(replayPlayerControllerProvider(*m_key),
        [this](const state::AsyncValue<std::optional<ReplayPlayerData>> &player) {
            if (player.isData())
                setPlayer(player.value() ? Stage::Ready : Stage::Absent, {}, player.value());
            else if (player.isError())
                setPlayer(Stage::Failed, S::current()->commonErrorLabel(player.errorText()));
            else
                setPlayer(Stage::Loading);
        }));
}

void ReplayPlayerSourceModel::setAddress(Stage stage, QString title, QString message)
{
    if (m_addressStage == stage && m_addressErrorTitle == title && m_addressErrorMessage == message)
        return;
    m_addressStage = stage;
    m_addressErrorTitle = std::move(title);
    m_addressErrorMessage = std::move(message);
    emit addressChanged();
}

void ReplayPlayerSourceModel::setPlayer(Stage stage, QString errorText, std::optional<ReplayPlayerData> data)
{
    if (m_playerStage == stage && m_playerErrorText == errorText && m_data == data)
        return;
    m_playerStage = stage;
    m_playerErrorText = std::move(errorText);
    m_data = std::move(data);
    emit playerChanged();
}

} // namespace tolvex::replay
