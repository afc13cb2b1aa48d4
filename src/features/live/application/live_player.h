#pragma once

#include "core/exceptions/catalogue_text.h"
#include "core/media/video_source.h"
#include "core/state/task.h"

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <memory>

namespace tolvex::live {

/// What a live player reports to the views that show it.
struct LivePlayerValue
{
    Q_GADGET
    QML_VALUE_TYPE(livePlayerValue)
    /// The first picture has arrived.
    Q_PROPERTY(bool initialized MEMBER initialized)
    Q_PROPERTY(bool playing MEMBER playing)
    /// Waiting for the stream to deliver more.
    Q_PROPERTY(bool buffering MEMBER buffering)
    /// 0 to 1.
    Q_PROPERTY(double volume MEMBER volume)
    /// Why the stream cannot be shown, in the current language; empty while it can.
    Q_PROPERTY(QString errorDescription READ errorDescription)

public:
    bool initialized = false;
    bool playing = false;
    bool buffering = false;
    double volume = 1.0;
    CatalogueText error;

    QString errorDescription() const { return error.toString(); }
    bool hasError() const { return !error.isEmpty(); }
    bool operator==(const LivePlayerValue &) const = default;
};

/// A network player for one live stream. Made by a LivePlayerFactory, configured, then
/// initialised (opening starts without waiting); views show its video source and follow its
/// value. Owned jointly by its state holder and the views that show it; release() stops the
/// stream at once and may come more than once, while the object itself lives until its last
/// owner lets go.
class LivePlayer : public QObject, public std::enable_shared_from_this<LivePlayer>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Live players are made by their state holder.")
    Q_PROPERTY(tolvex::live::LivePlayerValue value READ value NOTIFY valueChanged)
    /// The pictures, for a VideoView.
    Q_PROPERTY(tolvex::media::VideoSource *videoSource READ videoSource CONSTANT)

public:
    using Milliseconds = std::chrono::milliseconds;

    ~LivePlayer() override;

    const LivePlayerValue &value() const { return m_value; }
    virtual media::VideoSource *videoSource() = 0;
    virtual QUrl address() const = 0;

    /// Before initialize(): keep between minimum and maximum of stream buffered, dropping what
    /// exceeds the maximum.
    virtual void setBufferRange(Milliseconds minimum, Milliseconds maximum) = 0;
    /// Before initialize(): a stream option by key: "avformat.<name>" and "avio.<name>" are
    /// FFmpeg format and I/O options of that name, "video.decoder" takes decoder options.
    virtual void setStreamProperty(const QString &key, const QString &value) = 0;
    /// Sets the volume (0 to 1); the task ends when the player has taken it.
    virtual state::Task<void> setVolume(double volume) = 0;
    /// Starts opening the stream without waiting for it.
    virtual void initialize() = 0;
    Q_INVOKABLE virtual void play() = 0;
    Q_INVOKABLE virtual void pause() = 0;
    /// Views change the volume without waiting (unmuting a full-screen player).
    Q_INVOKABLE void changeVolume(double volume);
    /// Stops the stream and frees its resources without blocking; idempotent.
    virtual void release() = 0;
    virtual bool released() const = 0;

signals:
    void valueChanged();

protected:
    LivePlayer() = default;
    void setValue(LivePlayerValue value);

private:
    LivePlayerValue m_value;
    state::Task<void> m_volumeChange;
};

/// Makes the live players of the application; tests pass a fake.
class LivePlayerFactory
{
public:
    virtual ~LivePlayerFactory() = default;
    /// A player for address, not yet configured or opened.
    virtual std::shared_ptr<LivePlayer> create(const QUrl &address) = 0;
};

} // namespace tolvex::live
