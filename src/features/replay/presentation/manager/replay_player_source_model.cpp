/*
 * Joins the chosen segment and the replay node into a key, and follows the addresses and the
 * player of that key. Control runs one way: a changed input reaches bindInputs(), whose
 * subscriptions store the segment or node and call rebuildKey(); that hands a stage, key or
 * failure to setKey(), which subscribes to the two results and passes them to setAddress() and
 * setPlayer(). Two subscription groups keep these levels apart, so a new key replaces only its own
 * results, while a new device or channel replaces both inputs.
 */
#include "replay_player_source_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "core/exceptions/failure_texts.h"
#include "core/exceptions/text_exception.h"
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
        // Both groups are held here, so they are paused and resumed here together with the model.
        for (auto *watches : {&m_inputWatches, &m_keyWatches}) {
            for (state::Subscription &watch : *watches)
                watch.setPaused(!active());
        }
    });
    l10n::followLanguage(this, [this] { emit errorTextsChanged(); });
}

QString ReplayPlayerSourceModel::keyErrorText() const
{
    return state::errorLabel(m_keyError);
}

QString ReplayPlayerSourceModel::addressErrorTitle() const
{
    return failureTexts(m_addressError).title;
}

QString ReplayPlayerSourceModel::addressErrorMessage() const
{
    return failureTexts(m_addressError).message;
}

QString ReplayPlayerSourceModel::playerErrorText() const
{
    return state::errorLabel(m_playerError);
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
    // Properties set before setUp() are only stored, and setUp() then binds them all at once.
    if (!m_setUp)
        return;
    m_inputWatches.clear();
    // rebuildKey() combines whatever is stored with the current m_imei, so leftovers of the old
    // channel must go before new values arrive.
    m_segment.reset();
    m_node.reset();
    if (m_imei.isEmpty()) {
        // No subscription will call back without a device, so the old key is dropped here.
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
    // Either input may arrive first; until both are there, an earlier key is given up too.
    if (!m_segment || !m_node) {
        setKey(KeyStage::KeyWaiting, std::nullopt, {});
        return;
    }
    try {
        // The channel that recorded the segment, whichever channel's list it was chosen in.
        if (!m_segment->channelId)
            throw LocalizedException(CatalogueText(MessageKey::replaySegmentWithoutChannel));
        // Read as wall-clock values, so that the times go back exactly as the service sent them
        // whatever the local daylight saving rules make of them.
        ReplayKey key {
            .channelId = *m_segment->channelId,
            .endTime = Format::parseApiStandard(m_segment->endTime, true),
            .imei = m_imei,
            .replayMediaServerNode = *m_node,
            .startTime = Format::parseApiStandard(m_segment->startTime, true),
        };
        // Times that come back invalid without a throw end in the same catch as unreadable ones.
        if (!key.startTime.isValid() || !key.endTime.isValid())
            throw LocalizedException(CatalogueText(MessageKey::replaySegmentWithoutTimes));
        setKey(KeyStage::KeyReady, std::move(key), {});
    } catch (const std::exception &) {
        setKey(KeyStage::KeyInvalid, std::nullopt, std::current_exception());
    }
}

void ReplayPlayerSourceModel::setKey(KeyStage stage, std::optional<ReplayKey> key, std::exception_ptr error)
{
    // An equal key leaves the running player alone, for example when the node reloads with the
    // same value. A failure on either side never stops here, so each invalid key signals anew.
    if (m_keyStage == stage && m_key == key && !m_keyError && !error)
        return;
    // Ends the old key's callbacks before the stages are reset, so a late result cannot land on
    // the new key.
    m_keyWatches.clear();
    m_keyStage = stage;
    m_key = std::move(key);
    m_keyError = std::move(error);
    emit errorTextsChanged();
    // Both stages are back at Loading before keyChanged() goes out, so its listeners never see the
    // old player under the new key.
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
                setAddress(Stage::Failed, url.error());
            } else {
                setAddress(Stage::Loading);
            }
        }));
    m_keyWatches.push_back(subscribe(replayPlayerControllerProvider(*m_key),
        [this](const state::AsyncValue<std::optional<ReplayPlayerData>> &player) {
            // Loaded data can still hold no player, which is Absent; the failed and loading stages
            // pass no data, so player() turns null.
            if (player.isData())
                setPlayer(player.value() ? Stage::Ready : Stage::Absent, {}, player.value());
            else if (player.isError())
                setPlayer(Stage::Failed, player.error());
            else
                setPlayer(Stage::Loading);
        }));
}

void ReplayPlayerSourceModel::setAddress(Stage stage, std::exception_ptr error)
{
    if (m_addressStage == stage && m_addressError == error)
        return;
    m_addressStage = stage;
    m_addressError = std::move(error);
    emit addressChanged();
    emit errorTextsChanged();
}

void ReplayPlayerSourceModel::setPlayer(
    Stage stage, std::exception_ptr error, std::optional<ReplayPlayerData> data)
{
    // The data is compared too, since a different player can arrive while the stage stays Ready.
    if (m_playerStage == stage && m_playerError == error && m_data == data)
        return;
    m_playerStage = stage;
    m_playerError = std::move(error);
    m_data = std::move(data);
    emit playerChanged();
    emit errorTextsChanged();
}

} // namespace tolvex::replay
