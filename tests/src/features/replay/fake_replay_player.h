#pragma once

#include "features/replay/application/replay_player.h"

#include <QList>

#include <coroutine>
#include <utility>
#include <vector>

namespace tolvex::replay::testing {

/// A replay player that records what it is told. While holdProperties is set, each property
/// change stays pending until the test answers it, so that what happens during those waits can
/// be tested.
class FakeReplayPlayer final : public ReplayPlayer
{
public:
    explicit FakeReplayPlayer(bool holdProperties)
        : m_holdProperties(holdProperties)
    {
    }

    media::VideoSource *videoSource() override { return &m_video; }
    state::Task<void> setProperty(QString name, QString value) override
    {
        properties.append({name, value});
        if (m_holdProperties) {
            PropertyWait wait{this};
            co_await wait;
        }
    }
    void play() override
    {
        ++playCount;
        setPlaying(true);
    }
    void pause() override
    {
        ++pauseCount;
        setPlaying(false);
    }
    void seek(qint64 positionMs) override
    {
        seeks.append(positionMs);
        if (!holdSeeks)
            finishSeek(positionMs);
    }
    /// The player restarts at positionMs after a seek.
    void finishSeek(qint64 positionMs)
    {
        setPosition(positionMs);
        emit seekRestarted();
    }
    /// Reports the player's state as a back end would.
    using ReplayPlayer::setBuffer;
    using ReplayPlayer::setBuffering;
    using ReplayPlayer::setCompleted;
    using ReplayPlayer::setDuration;
    using ReplayPlayer::setError;
    using ReplayPlayer::setPosition;
    void setVolume(double volume) override { setReportedVolume(volume); }
    void dispose() override { ++disposeCount; }

    /// Lets the pending property change finish.
    void answerProperty()
    {
        if (auto waiting = std::exchange(m_propertyWaiting, {}))
            waiting.resume();
    }
    bool propertyPending() const { return bool(m_propertyWaiting); }

    QList<std::pair<QString, QString>> properties;
    QList<qint64> seeks;
    /// Seeks stay unfinished until finishSeek().
    bool holdSeeks = false;
    int playCount = 0;
    int pauseCount = 0;
    QList<QUrl> opened;
    int disposeCount = 0;

protected:
    void load(const QUrl &address) override
    {
        opened.append(address);
        setPlaying(true);
    }

private:
    struct PropertyWait
    {
        FakeReplayPlayer *player;
        ~PropertyWait() { player->m_propertyWaiting = {}; }
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { player->m_propertyWaiting = waiting; }
        void await_resume() const {}
    };

    bool m_holdProperties;
    std::coroutine_handle<> m_propertyWaiting;
    media::VideoSource m_video;
};

/// Makes FakeReplayPlayers and keeps every one it made.
class FakeReplayPlayerFactory final : public ReplayPlayerFactory
{
public:
    std::shared_ptr<ReplayPlayer> create() override
    {
        auto player = std::make_shared<FakeReplayPlayer>(holdProperties);
        made.push_back(player);
        return player;
    }

    bool holdProperties = false;
    std::vector<std::shared_ptr<FakeReplayPlayer>> made;
};

} // namespace tolvex::replay::testing
