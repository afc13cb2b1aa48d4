#pragma once

#include "core/state/view_model.h"
#include "features/replay/application/replay_nodes.h"
#include "features/replay/presentation/manager/replay_channel.h"
#include "tolvex/hub/video_records.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::replay {

/// The replay screen: its header for the global selection, whether the right column shows, what
/// the player card shows, the Preferences button's state and a failed upload creation.
class ReplayScreenModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool avatar READ avatar NOTIFY headerChanged)
    Q_PROPERTY(QString title READ title NOTIFY headerChanged)
    Q_PROPERTY(bool online READ online NOTIFY headerChanged)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY headerChanged)
    Q_PROPERTY(QString statusLabel READ statusLabel NOTIFY headerChanged)
    /// A device and a channel are selected: the right column shows.
    Q_PROPERTY(bool channelSelected READ channelSelected NOTIFY selectionChanged)
    Q_PROPERTY(QString imei READ imei NOTIFY selectionChanged)
    Q_PROPERTY(int channelId READ channelId NOTIFY selectionChanged)
    /// The selected channel as one value, for the segment list.
    Q_PROPERTY(tolvex::replay::ReplayChannel channel READ channel NOTIFY selectionChanged)
    /// See replayCardName().
    Q_PROPERTY(QString card READ card NOTIFY cardChanged)
    /// "Error: " and the node lists' failure, in the card's nodeFailed and unplayable states.
    Q_PROPERTY(QString cardError READ cardError NOTIFY cardChanged)
    /// The Preferences button is disabled while the replay node loads.
    Q_PROPERTY(bool nodeLoading READ nodeLoading NOTIFY cardChanged)
    /// "Error: " and the failed upload creation's text, until an upload action succeeds or
    /// another day or channel is selected; empty before any.
    Q_PROPERTY(QString uploadFailure READ uploadFailure NOTIFY uploadFailureChanged)

public:
    explicit ReplayScreenModel(QObject *parent = nullptr);
    ~ReplayScreenModel() override;

    bool avatar() const { return m_avatar; }
    QString title() const { return m_title; }
    bool online() const { return m_online; }
    QColor statusColor() const;
    QString statusLabel() const;
    bool channelSelected() const { return m_imei && m_channelId; }
    QString imei() const { return m_imei.value_or(QString()); }
    int channelId() const { return int(m_channelId.value_or(0)); }
    ReplayChannel channel() const;
    QString card() const { return m_card; }
    QString cardError() const { return m_cardError; }
    bool nodeLoading() const { return m_node.isLoading() && !m_node.hasValue(); }
    QString uploadFailure() const;

signals:
    void headerChanged();
    void selectionChanged();
    void cardChanged();
    void uploadFailureChanged();

protected:
    void setUp() override;

private:
    void followDevice();
    void followChannel();
    void updateHeader();
    void setOnline(bool online);
    void setUploadFailure(std::exception_ptr failure);
    /// Words the screen's texts again in the current language.
    void reword();
    void updateCard();

    QString m_customerId;
    std::optional<QString> m_imei;
    std::optional<qint64> m_channelId;
    QDateTime m_day;
    std::optional<QString> m_deviceName;
    std::optional<QString> m_channelName;
    std::optional<hub::ApiVideoHistoryVo> m_segment;
    state::AsyncValue<MediaServerNode> m_node = state::AsyncValue<MediaServerNode>::loading();
    std::vector<state::Subscription> m_device;
    std::vector<state::Subscription> m_channel;
    bool m_avatar = false;
    bool m_online = false;
    QString m_title;
    QString m_card;
    QString m_cardError;
    std::exception_ptr m_uploadFailure;
};

} // namespace tolvex::replay
