#pragma once

#include "features/devices/domain/live_key.h"
#include "features/devices/presentation/manager/row_view_model.h"
#include "features/live/application/live_player.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tolvex::live {

/// One view of a channel's player: follows the player's reported value, plays each player it
/// is given unless the channel's watching time has run out, pauses it when the time runs out,
/// and reports failures and recoveries to the channel's one retry count, which decides the
/// reopenings for every view of the channel together.
class LivePlayerViewModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The player to show; null keeps the view as it is (its picture keeps the last frame).
    Q_PROPERTY(tolvex::live::LivePlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(State state READ state NOTIFY valueChanged)
    Q_PROPERTY(bool buffering READ buffering NOTIFY valueChanged)
    Q_PROPERTY(QString errorDescription READ errorDescription NOTIFY valueChanged)
    /// The media source of the current player, null without one.
    Q_PROPERTY(tolvex::media::VideoSource *videoSource READ videoSource NOTIFY playerChanged)
    /// The address the shown player plays (the last one's while it is being replaced).
    Q_PROPERTY(QString address READ address NOTIFY playerChanged)

public:
    enum class State {
        Connecting,
        Picture,
        Failed,
    };
    Q_ENUM(State)

    explicit LivePlayerViewModel(QObject *parent = nullptr);
    ~LivePlayerViewModel() override;

    LivePlayer *player() const { return m_player; }
    void setPlayer(LivePlayer *player);
    State state() const;
    bool buffering() const { return m_value.buffering; }
    QString errorDescription() const { return m_value.errorDescription(); }
    media::VideoSource *videoSource() const { return m_player ? m_player->videoSource() : nullptr; }
    QString address() const { return m_address; }

signals:
    void playerChanged();
    void valueChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void takeValue();
    void startPlayer();
    void reportToRetries();
    devices::LiveKey key() const { return {*channelId(), imei()}; }

    QPointer<LivePlayer> m_player;
    QMetaObject::Connection m_valueConnection;
    LivePlayerValue m_value;
    QString m_address;
    bool m_expired = false;
    bool m_started = false;
};

} // namespace tolvex::live
