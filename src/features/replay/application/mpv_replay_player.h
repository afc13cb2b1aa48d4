#pragma once

#include "features/replay/application/replay_player.h"

#include <memory>

namespace tolvex::media {
class MpvSession;
class ReleaseQueue;
} // namespace tolvex::media

namespace tolvex::replay {

/// A replay player on libmpv. Its core starts when first needed, paused and idle; a recording
/// stays open at its end, so that it can be sought back into after it completed.
class MpvReplayPlayer final : public ReplayPlayer
{
    Q_OBJECT

public:
    explicit MpvReplayPlayer(std::shared_ptr<media::ReleaseQueue> releaseQueue);
    ~MpvReplayPlayer() override;

    media::VideoSource *videoSource() override { return &m_video; }
    /// A libmpv property by its name; a refusal is logged, the recording plays on without it.
    state::Task<void> setProperty(QString name, QString value) override;
    void play() override;
    void pause() override;
    void seek(qint64 positionMs) override;
    void setVolume(double volume) override;
    void dispose() override;

signals:
    /// mpv answered the property change numbered request.
    void propertyAnswered(quint64 request);

protected:
    void load(const QUrl &address) override;

private:
    class PropertyAnswer;
    media::MpvSession *session();
    void onPropertyChanged(const QByteArray &name, const QVariant &value);

    std::shared_ptr<media::ReleaseQueue> m_releaseQueue;
    std::unique_ptr<media::MpvSession> m_session;
    // Shown by views before the core starts and after it is gone.
    media::VideoSource m_video;
    bool m_disposed = false;
    // The latest seek, until mpv took it: a restart reported before then is an earlier seek's
    // (or the start's), which the latest one replaces.
    quint64 m_untakenSeek = 0;
};

/// Makes MpvReplayPlayers that share one release queue.
class MpvReplayPlayerFactory final : public ReplayPlayerFactory
{
public:
    explicit MpvReplayPlayerFactory(std::shared_ptr<media::ReleaseQueue> releaseQueue);
    std::shared_ptr<ReplayPlayer> create() override;

private:
    std::shared_ptr<media::ReleaseQueue> m_releaseQueue;
};

} // namespace tolvex::replay
