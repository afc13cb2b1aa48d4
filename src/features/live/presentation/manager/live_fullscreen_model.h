#pragma once

#include "core/state/view_model.h"
#include "features/devices/domain/live_key.h"
#include "features/live/application/live_player.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::live {

/// The live full-screen page of the globally selected channel: the channel's and device's
/// names, its watching timer, and the player it shows, which the page mutes again when it goes.
class LiveFullscreenModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// A channel is selected; the page shows nothing else without one.
    Q_PROPERTY(bool hasChannel READ hasChannel NOTIFY channelChanged)
    Q_PROPERTY(QString imei READ imei NOTIFY channelChanged)
    Q_PROPERTY(int channelId READ channelId NOTIFY channelChanged)
    /// The channel's name, or the unknown-channel text while its record is missing.
    Q_PROPERTY(QString channelName READ channelName NOTIFY namesChanged)
    /// The device's name, or its IMEI while its record or name is missing.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY namesChanged)
    Q_PROPERTY(bool expired READ expired NOTIFY timerChanged)
    /// The remaining time, empty for an unlimited timer.
    Q_PROPERTY(QString timerText READ timerText NOTIFY timerChanged)
    /// The player the page shows; muted again, after the page is gone, when it leaves.
    Q_PROPERTY(tolvex::live::LivePlayer *player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit LiveFullscreenModel(QObject *parent = nullptr);
    ~LiveFullscreenModel() override;

    bool hasChannel() const { return m_channelId.has_value(); }
    QString imei() const { return m_imei; }
    int channelId() const { return int(m_channelId.value_or(0)); }
    QString channelName() const { return m_channelName; }
    QString deviceName() const { return m_deviceName.isEmpty() ? m_imei : m_deviceName; }
    bool expired() const { return m_expired; }
    QString timerText() const { return m_timerText; }
    LivePlayer *player() const { return m_player; }
    void setPlayer(LivePlayer *player);

    Q_INVOKABLE void repeat();
    Q_INVOKABLE void unlimit();
    /// Gives the player a volume (0 to 1) without waiting.
    Q_INVOKABLE void setVolume(double volume);

signals:
    /// The selected channel was read (once, when the page is set up).
    void channelChanged();
    void namesChanged();
    void timerChanged();
    void playerChanged();

protected:
    void setUp() override;

private:
    devices::LiveKey key() const { return {*m_channelId, m_imei}; }

    QString m_imei;
    std::optional<qint64> m_channelId;
    QString m_channelName;
    QString m_deviceName;
    bool m_expired = false;
    QString m_timerText;
    QPointer<LivePlayer> m_player;
};

} // namespace tolvex::live
