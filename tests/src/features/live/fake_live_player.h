#pragma once

#include "features/live/application/live_player.h"

#include <coroutine>
#include <vector>

namespace tolvex::live::testing {

/// A live player that records what it is told; its volume change stays pending until the test
/// answers it, so that a discard during that wait can be tested.
class FakeLivePlayer final : public LivePlayer
{
public:
    explicit FakeLivePlayer(QUrl address, bool holdVolume)
        : m_address(std::move(address))
        , m_holdVolume(holdVolume)
    {
    }

    media::VideoSource *videoSource() override { return &m_video; }
    QUrl address() const override { return m_address; }
    void setBufferRange(Milliseconds minimum, Milliseconds maximum) override { bufferRange = {minimum, maximum}; }
    void setStreamProperty(const QString &key, const QString &value) override { properties.append({key, value}); }
    state::Task<void> setVolume(double volume) override
    {
        volumes.push_back(volume);
        if (m_holdVolume)
            co_await VolumeWait{this};
    }
    void initialize() override { ++initializeCount; }
    void play() override
    {
        ++playCount;
        callsAfterRelease += released();
    }
    void pause() override
    {
        ++pauseCount;
        callsAfterRelease += released();
    }
    void release() override { ++releaseCount; }
    bool released() const override { return releaseCount > 0; }

    /// Reports value to the views, as the real player does on the UI thread.
    void report(LivePlayerValue value) { setValue(std::move(value)); }

    /// Lets a held volume change finish.
    void answerVolume()
    {
        if (auto waiting = std::exchange(m_volumeWaiting, {}))
            waiting.resume();
    }
    bool volumePending() const { return bool(m_volumeWaiting); }

    std::pair<Milliseconds, Milliseconds> bufferRange{};
    QList<std::pair<QString, QString>> properties;
    std::vector<double> volumes;
    int initializeCount = 0;
    int releaseCount = 0;
    int playCount = 0;
    int pauseCount = 0;
    /// Views must leave a released player alone.
    int callsAfterRelease = 0;

private:
    struct VolumeWait
    {
        FakeLivePlayer *player;
        ~VolumeWait() { player->m_volumeWaiting = {}; }
        bool await_ready() const { return false; }
        void await_suspend(std::coroutine_handle<> waiting) { player->m_volumeWaiting = waiting; }
        void await_resume() const {}
    };

    QUrl m_address;
    bool m_holdVolume;
    std::coroutine_handle<> m_volumeWaiting;
    media::VideoSource m_video;
};

/// Makes FakeLivePlayers and keeps every one it made.
class FakeLivePlayerFactory final : public LivePlayerFactory
{
public:
    std::shared_ptr<LivePlayer> create(const QUrl &address) override
    {
        auto player = std::make_shared<FakeLivePlayer>(address, holdVolume);
        made.push_back(player);
        return player;
    }

    bool holdVolume = false;
    std::vector<std::shared_ptr<FakeLivePlayer>> made;
};

} // namespace tolvex::live::testing
