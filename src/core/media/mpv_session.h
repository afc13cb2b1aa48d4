#pragma once

#include "core/media/mpv_core.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QSize>
#include <QVariant>

#include <atomic>
#include <memory>
#include <utility>

struct mpv_event;

namespace tolvex::media {

/// One libmpv player core (MpvCore) with its software frame renderer, for every player of the
/// application (live and replay), as the UI thread uses it: mpv's events are read on the UI
/// thread; releasing hands the blocking teardown to the core's release queue, so it never
/// stalls the UI.
class MpvSession : public QObject
{
    Q_OBJECT

public:
    /// Why a file ended (mpv_end_file_reason).
    enum class EndReason { Eof, Stop, Quit, Error, Redirect };

    /// A core with the safe settings that draws into frames, or null when libmpv cannot create one.
    static std::unique_ptr<MpvSession> create(std::shared_ptr<ReleaseQueue> releaseQueue,
                                              std::shared_ptr<VideoFrames> frames);
    /// A session on core; a core started already (off the UI thread, say) is initialised with it.
    explicit MpvSession(std::unique_ptr<MpvCore> core);
    ~MpvSession() override;

    /// An option before initialize(); false when mpv refuses it.
    bool setOption(const char *name, const QString &value);
    /// A key-value list option (such as "stream-lavf-o") before initialize(), without any quoting
    /// of its values. The network protocol restriction stays in FFmpeg's option lists.
    bool setOption(const char *name, const QList<std::pair<QString, QString>> &entries);
    /// Starts the core and its frame renderer; answers an empty text, else the failure.
    QString initialize();
    bool initialized() const { return m_initialized; }
    /// Asynchronous property change and command, applied in the order they are made. A property
    /// change is answered by propertySet, a command by commandDone, with the number it returns
    /// (0: not sent, the core is not running). Every event mpv sends before that answer happened
    /// before the core took the request. Setting one of FFmpeg's option lists keeps the network
    /// protocol restriction.
    quint64 setProperty(const char *name, const QString &value);
    quint64 command(const QStringList &arguments);
    /// Reports the property through propertyChanged (as bool, double, qint64 or QString).
    void observe(const char *name, int mpvFormat);
    /// Stops the core and frees it on the release queue. Idempotent; afterwards nothing is
    /// reported and every request is ignored.
    void release();
    bool released() const { return m_core == nullptr; }

signals:
    void propertyChanged(const QByteArray &name, const QVariant &value);
    void fileLoaded();
    /// Playback runs again after a start or a seek.
    void playbackRestarted();
    void fileEnded(tolvex::media::MpvSession::EndReason reason, const QString &errorText);
    /// mpv took (empty errorText) or refused the property change numbered request.
    void propertySet(quint64 request, const QString &errorText);
    /// mpv took the command numbered request (and, for a seek, queued it).
    void commandDone(quint64 request);
    /// A warning or error line of mpv or of FFmpeg inside it, prefix naming the part that wrote it.
    void logged(const QByteArray &prefix, const QString &text);

private:
    /// Observes the video's size and starts reading events, once the core runs.
    void takeStartedCore();
    static void onWakeup(void *self);
    void readEvents();
    void dispatch(const mpv_event &event);

    std::unique_ptr<MpvCore> m_core;
    QSize m_videoSize;
    std::atomic_bool m_readPending = false;
    bool m_initialized = false;
    quint64 m_lastRequest = 0;
};

} // namespace tolvex::media
