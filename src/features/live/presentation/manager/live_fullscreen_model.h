#pragma once

#include "features/live/application/live_player.h"
#include "features/live/presentation/manager/fullscreen_channel_model.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex::live {

/// The live full-screen page of the globally selected channel: the channel's and device's
/// names, its watching timer, and the player it shows, which the page mutes again when it goes.
class LiveFullscreenModel : public tolvex::live::FullscreenChannelModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool expired READ expired NOTIFY timerChanged)
    /// The remaining time, empty for an unlimited timer.
    Q_PROPERTY(QString timerText READ timerText NOTIFY timerChanged)
    /// The player the page shows; muted again, after the page is gone, when it leaves.
    Q_PROPERTY(tolvex::live::LivePlayer *player READ player WRITE setPlayer NOTIFY playerChanged)

public:
    explicit LiveFullscreenModel(QObject *parent = nullptr);
    ~LiveFullscreenModel() override;

    bool expired() const { return m_expired; }
    QString timerText() const { return m_timerText; }
    LivePlayer *player() const { return m_player; }
    void setPlayer(LivePlayer *player);

    Q_INVOKABLE void repeat();
    Q_INVOKABLE void unlimit();
    /// Gives the player a volume (0 to 1) without waiting.
    Q_INVOKABLE void setVolume(double volume);

signals:
    void timerChanged();
    void playerChanged();

protected:
    void watchChannel() override;

private:
    bool m_expired = false;
    QString m_timerText;
    QPointer<LivePlayer> m_player;
};

} // namespace tolvex::live
