#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex::controls {

/// What the control bar needs of a player whose recording has a length: where it is, how long
/// the recording is, how far it is read ahead, and a way to jump. The replay player is one;
/// the bar knows nothing else of it.
class SeekablePlayer : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("A player is given by the view that hosts the bar.")
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY positionChanged)
    /// 0 until the recording's length is known.
    Q_PROPERTY(qint64 durationMs READ durationMs NOTIFY durationChanged)
    Q_PROPERTY(qint64 bufferMs READ bufferMs NOTIFY bufferChanged)
    /// The recording's length is known: taps on the picture count only then.
    Q_PROPERTY(bool hasDuration READ hasDuration NOTIFY hasDurationChanged)

public:
    virtual bool completed() const = 0;
    virtual qint64 positionMs() const = 0;
    virtual qint64 durationMs() const = 0;
    virtual qint64 bufferMs() const = 0;
    bool hasDuration() const { return durationMs() > 0; }
    /// Jumps to positionMs without waiting; seekRestarted follows once playback runs there. A
    /// seek made before the one before it restarted replaces it: one seekRestarted, the latest's.
    Q_INVOKABLE virtual void seek(qint64 positionMs) = 0;

signals:
    void completedChanged(bool completed);
    void positionChanged(qint64 positionMs);
    void durationChanged(qint64 durationMs);
    void bufferChanged(qint64 bufferMs);
    void hasDurationChanged();
    /// Playback runs again after a seek: positions reported from here on are the new ones.
    void seekRestarted();

protected:
    explicit SeekablePlayer(QObject *parent = nullptr)
        : QObject(parent)
    {
        connect(this, &SeekablePlayer::durationChanged, this, &SeekablePlayer::hasDurationChanged);
    }
};

} // namespace tolvex::controls
