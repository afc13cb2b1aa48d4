#pragma once

#include "features/devices/domain/device_channel.h"
#include "features/devices/domain/live_key.h"
#include "features/devices/presentation/manager/row_view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::live {

/// A live grid cell's own data and actions: the channel record, whether the channel is the
/// globally selected one, and the channel's watching timer as its chip shows it.
class LiveCellModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// False while the channel list first loads, after it failed, and without such a channel; a
    /// list computed again keeps the channel it had.
    Q_PROPERTY(bool channelFound READ channelFound NOTIFY channelChanged)
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    Q_PROPERTY(bool selected READ selected NOTIFY selectedChanged)
    /// The timer chip is shown only for a limited watching time.
    Q_PROPERTY(bool timerLimited READ timerLimited NOTIFY timerChanged)
    Q_PROPERTY(bool expired READ expired NOTIFY timerChanged)
    /// "mm:ss" of the remaining time.
    Q_PROPERTY(QString timerText READ timerText NOTIFY timerChanged)

public:
    explicit LiveCellModel(QObject *parent = nullptr);

    bool channelFound() const { return m_channel.has_value(); }
    QString channelName() const { return m_channel ? m_channel->name : QString(); }
    bool selected() const { return m_selected; }
    bool timerLimited() const { return m_timerLimited; }
    bool expired() const { return m_expired; }
    QString timerText() const { return m_timerText; }

    /// Makes this channel the globally selected one.
    Q_INVOKABLE void select();
    /// Has the channel's player made anew.
    Q_INVOKABLE void refresh();
    /// Counts down from the full watching time again and reopens the player.
    Q_INVOKABLE void repeat();
    /// Makes watching unlimited and reopens the player.
    Q_INVOKABLE void unlimit();
    /// Takes the channel out of the live grid.
    Q_INVOKABLE void removeFromLive();

signals:
    void channelChanged();
    void selectedChanged();
    void timerChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    devices::LiveKey key() const { return {*channelId(), imei()}; }
    void setChannel(std::optional<devices::DeviceChannel> channel);
    void setSelected(bool selected);
    void setTimer(bool limited, bool expired, QString text);

    std::optional<devices::DeviceChannel> m_channel;
    bool m_selected = false;
    bool m_timerLimited = false;
    bool m_expired = false;
    QString m_timerText;
};

} // namespace tolvex::live
