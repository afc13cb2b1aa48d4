#pragma once

#include "core/state/view_model.h"
#include "features/replay/application/replay_player.h"
#include "features/replay/application/replay_player_controller.h"
#include "features/replay/application/replay_video_controller.h"
#include "features/replay/domain/replay_key.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <exception>
#include <optional>
#include <vector>

namespace tolvex::replay {

/// The replay player of one channel's chosen segment, as the replay card and the full-screen
/// page reach it: the key built from the chosen segment (its start and end read as the service
/// wrote them) and the global replay node, then the replay addresses and the player of that
/// key. Both views build the same key and so share one request pair and one player. A new
/// choice of segment or node is a new key, whose stages start again.
class ReplayPlayerSourceModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString imei READ imei WRITE setImei NOTIFY inputsChanged)
    Q_PROPERTY(int channelId READ channelId WRITE setChannelId NOTIFY inputsChanged)
    Q_PROPERTY(KeyStage keyStage READ keyStage NOTIFY keyChanged)
    /// "Error: ..." for a chosen segment without a readable start or end.
    Q_PROPERTY(QString keyErrorText READ keyErrorText NOTIFY errorTextsChanged)
    Q_PROPERTY(Stage addressStage READ addressStage NOTIFY addressChanged)
    /// The failure view's two lines while the addresses failed.
    Q_PROPERTY(QString addressErrorTitle READ addressErrorTitle NOTIFY errorTextsChanged)
    Q_PROPERTY(QString addressErrorMessage READ addressErrorMessage NOTIFY errorTextsChanged)
    /// Ready with a player, Absent without one (the state holder has none yet).
    Q_PROPERTY(Stage playerStage READ playerStage NOTIFY playerChanged)
    /// "Error: ..." while making the player failed.
    Q_PROPERTY(QString playerErrorText READ playerErrorText NOTIFY errorTextsChanged)
    Q_PROPERTY(tolvex::replay::ReplayPlayer *player READ player NOTIFY playerChanged)
    Q_PROPERTY(tolvex::replay::ReplayVideoController *controller READ controller NOTIFY playerChanged)

public:
    // QML reaches enumerators unscoped: those of the two stages need names of their own.
    enum class KeyStage {
        /// No segment chosen, or the replay node not loaded yet.
        KeyWaiting,
        /// The chosen segment has no readable start or end.
        KeyInvalid,
        KeyReady,
    };
    Q_ENUM(KeyStage)
    enum class Stage {
        Loading,
        Failed,
        Absent,
        Ready,
    };
    Q_ENUM(Stage)

    explicit ReplayPlayerSourceModel(QObject *parent = nullptr);

    QString imei() const { return m_imei; }
    void setImei(const QString &imei);
    int channelId() const { return m_channelId; }
    void setChannelId(int channelId);
    KeyStage keyStage() const { return m_keyStage; }
    QString keyErrorText() const;
    Stage addressStage() const { return m_addressStage; }
    QString addressErrorTitle() const;
    QString addressErrorMessage() const;
    Stage playerStage() const { return m_playerStage; }
    QString playerErrorText() const;
    ReplayPlayer *player() const { return m_data ? m_data->player.get() : nullptr; }
    ReplayVideoController *controller() const { return m_data ? m_data->controller.get() : nullptr; }
    const std::optional<ReplayKey> &key() const { return m_key; }

    /// Makes this channel the global device and channel selection, which the full-screen page
    /// reads to build the same key.
    Q_INVOKABLE void selectGlobally();

signals:
    void inputsChanged();
    void keyChanged();
    void addressChanged();
    void playerChanged();
    /// A failure came or went, or the language changed.
    void errorTextsChanged();

protected:
    void setUp() override;

private:
    void bindInputs();
    void rebuildKey();
    void setKey(KeyStage stage, std::optional<ReplayKey> key, std::exception_ptr error);
    void setAddress(Stage stage, std::exception_ptr error = {});
    void setPlayer(
        Stage stage, std::exception_ptr error = {}, std::optional<ReplayPlayerData> data = std::nullopt);

    QString m_imei;
    int m_channelId = 0;
    bool m_setUp = false;
    std::optional<hub::ApiVideoHistoryVo> m_segment;
    std::optional<hub::ApiNodesVo> m_node;
    std::vector<state::Subscription> m_inputWatches;
    std::vector<state::Subscription> m_keyWatches;
    KeyStage m_keyStage = KeyStage::KeyWaiting;
    std::optional<ReplayKey> m_key;
    // Failures are kept and worded when read, so that their texts follow a language switch.
    std::exception_ptr m_keyError;
    Stage m_addressStage = Stage::Loading;
    std::exception_ptr m_addressError;
    Stage m_playerStage = Stage::Loading;
    std::exception_ptr m_playerError;
    std::optional<ReplayPlayerData> m_data;
};

} // namespace tolvex::replay
