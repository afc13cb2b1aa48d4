#pragma once

#include "core/player_controls/seekable_player.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>
#include <optional>

namespace tolvex::controls {

/// The seek bar and the time text of one player: the only views that follow the player's
/// position. Fractions are of the track's width (0..1) as the view measures the pointer.
///
/// A press starts a drag without seeking; each move of the drag and the release seek. A seek
/// goes out only when the recording's length is known. While one is on its way, later ones of a
/// drag wait as one (the latest wins), so a drag never queues a seek per pointer move; the
/// release's goes out at once and replaces it. Positions reported before the player restarts at
/// the new place are old ones and do not pull the thumb back, for at most kRestartWait: a seek
/// the player never restarts from does not stop the bar for good.
///
/// The time text shows the last position the player reported, whatever the bar does: it goes
/// on during a drag and stays on the last position when the recording ends.
class SeekBarModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolvex::controls::SeekablePlayer *player READ player WRITE setPlayer NOTIFY playerChanged)
    Q_PROPERTY(bool hovering READ hovering NOTIFY changed)
    Q_PROPERTY(bool dragging READ dragging NOTIFY changed)
    Q_PROPERTY(double hoverFraction READ hoverFraction NOTIFY changed)
    Q_PROPERTY(double bufferFraction READ bufferFraction NOTIFY changed)
    /// The played part: the pointer's while dragging, else the position's.
    Q_PROPERTY(double shownFraction READ shownFraction NOTIFY changed)
    /// "position / duration".
    Q_PROPERTY(QString timeText READ timeText NOTIFY changed)

public:
    /// How long after a seek positions are taken for old ones when the player has not restarted.
    static constexpr std::chrono::milliseconds kRestartWait {1000};

    explicit SeekBarModel(QObject *parent = nullptr);

    SeekablePlayer *player() const { return m_player; }
    void setPlayer(SeekablePlayer *player);
    bool hovering() const { return m_hovering; }
    bool dragging() const { return m_dragging; }
    double hoverFraction() const { return m_hoverFraction; }
    qint64 positionMs() const { return m_positionMs; }
    qint64 durationMs() const { return m_durationMs; }
    double positionFraction() const { return fractionOf(m_positionMs); }
    double bufferFraction() const { return fractionOf(m_bufferMs); }
    double shownFraction() const { return m_dragging ? m_hoverFraction : positionFraction(); }
    QString timeText() const;

    Q_INVOKABLE void hover(double fraction);
    Q_INVOKABLE void exit();
    /// Starts a drag at the last hover's place; nothing is sought yet.
    Q_INVOKABLE void press();
    Q_INVOKABLE void move(double fraction);
    Q_INVOKABLE void release(double fraction);
    /// The press was taken away (the bar went, the window lost the pointer): the drag ends as a
    /// release at the last place the pointer reached, and the bar is no longer hovered.
    Q_INVOKABLE void cancel();

signals:
    void playerChanged();
    void changed();

private:
    double fractionOf(qint64 ms) const;
    qint64 timeAt(double fraction) const;
    qint64 clampedPosition(qint64 positionMs) const;
    void setPosition(qint64 positionMs);
    void onPositionReported(qint64 positionMs);
    void seek(qint64 positionMs);
    void sendSeek(qint64 positionMs);
    void onSeekRestarted();

    QPointer<SeekablePlayer> m_player;
    bool m_hovering = false;
    bool m_dragging = false;
    double m_hoverFraction = 0;
    /// The bar's position: the player's, the sought place after a release, zero once ended.
    qint64 m_positionMs = 0;
    /// The time text's: the last position the player reported.
    qint64 m_reportedMs = 0;
    qint64 m_durationMs = 0;
    qint64 m_bufferMs = 0;
    bool m_seekInFlight = false;
    QElapsedTimer m_sinceSeek;
    std::optional<qint64> m_waitingSeek;
};

} // namespace tolvex::controls
