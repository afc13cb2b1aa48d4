#pragma once

#include "core/exceptions/catalogue_text.h"
#include "core/media/video_source.h"
#include "core/player_controls/seekable_player.h"
#include "core/state/task.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tolvex::replay {

/// Where a replay player stands, as one value.
struct ReplayPlayerState
{
    bool playing = false;
    /// Played to the end of the recording.
    bool completed = false;
    qint64 positionMs = 0;
    /// 0 until the recording's length is known.
    qint64 durationMs = 0;
    /// 0 to 100.
    double volume = 100;
    /// How far the recording is read ahead, as a position.
    qint64 bufferMs = 0;

    bool operator==(const ReplayPlayerState &) const = default;
};

/// A player of one recorded stream. Made idle; its back end's properties are set by name, then
/// open() loads a playlist and plays it. Each value has its change signal, which views follow.
/// Owned by its state holder; views borrow it and never dispose it.
/// In QML the player is `ReplayMediaPlayer`: `ReplayPlayer` is the view that draws it.
class ReplayPlayer : public tolvex::controls::SeekablePlayer
{
    Q_OBJECT
    QML_NAMED_ELEMENT(ReplayMediaPlayer)
    QML_UNCREATABLE("Replay players are made by their state holder.")
    Q_PROPERTY(bool playing READ playing NOTIFY playingChanged)
    Q_PROPERTY(double volume READ volume NOTIFY volumeChanged)
    /// Waiting for the stream to deliver more.
    Q_PROPERTY(bool buffering READ buffering NOTIFY bufferingChanged)
    /// Why the stream cannot be played any more; empty while it can. Only failures that end
    /// playback are reported, so a view may keep showing one for good.
    Q_PROPERTY(QString errorText READ errorText NOTIFY errorTextChanged)

public:
    ~ReplayPlayer() override;

    const ReplayPlayerState &state() const { return m_state; }
    bool playing() const { return m_state.playing; }
    bool completed() const override { return m_state.completed; }
    qint64 positionMs() const override { return m_state.positionMs; }
    qint64 durationMs() const override { return m_state.durationMs; }
    double volume() const { return m_state.volume; }
    qint64 bufferMs() const override { return m_state.bufferMs; }
    bool buffering() const { return m_buffering; }
    /// In the current language.
    QString errorText() const { return m_error.toString(); }
    const CatalogueText &error() const { return m_error; }

    /// The pictures, for the video controller.
    virtual media::VideoSource *videoSource() = 0;
    /// Sets a property of the back end by its name; the task ends when the back end has taken it.
    /// Takes its texts by value: the task starts when it is awaited, after the caller's
    /// temporaries have gone.
    virtual state::Task<void> setProperty(QString name, QString value) = 0;
    /// Loads the playlist at address and plays it, without waiting. Only web addresses (http,
    /// https) are opened; any other is reported as an error.
    void open(const QUrl &address);
    Q_INVOKABLE virtual void play() = 0;
    Q_INVOKABLE virtual void pause() = 0;
    /// 0 to 100.
    Q_INVOKABLE virtual void setVolume(double volume) = 0;
    /// Stops the stream and frees its resources without blocking; idempotent. Nothing is
    /// reported afterwards.
    virtual void dispose() = 0;

signals:
    void playingChanged(bool playing);
    void volumeChanged(double volume);
    void bufferingChanged(bool buffering);
    void errorTextChanged(const QString &errorText);

protected:
    ReplayPlayer() = default;
    /// The back end loads address (a web address) and plays it.
    virtual void load(const QUrl &address) = 0;

    void setPlaying(bool playing);
    void setCompleted(bool completed);
    void setPosition(qint64 positionMs);
    void setDuration(qint64 durationMs);
    void setReportedVolume(double volume);
    void setBuffer(qint64 bufferMs);
    void setBuffering(bool buffering);
    void setError(CatalogueText error);

private:
    ReplayPlayerState m_state;
    bool m_buffering = false;
    CatalogueText m_error;
};

/// Makes the replay players of the application; tests pass a fake.
class ReplayPlayerFactory
{
public:
    virtual ~ReplayPlayerFactory() = default;
    /// A player with its default configuration, idle.
    virtual std::shared_ptr<ReplayPlayer> create() = 0;
};

} // namespace tolvex::replay
