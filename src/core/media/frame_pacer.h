#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <optional>
#include <vector>

class QQuickItem;
class QQuickWindow;

namespace tolvex::media {

/// Redraws the video views of one window that have new frames together. Each player's frames
/// come on their own clock; redrawing the window for each of them composes it once per frame of
/// every player (16 players at 25 fps: 400 times a second), and in software each composition
/// costs as much as the whole window. A new frame instead says how long it may wait (until just
/// before the frame after it comes); the window is redrawn when the first of the waiting frames
/// is due, so one redraw shows the frames of many players, and never twice in one display tick.
class FramePacer : public QObject
{
    Q_OBJECT

public:
    using Duration = std::chrono::milliseconds;

    /// The longest a new frame is let wait. An item that asks for this much is drawn in the
    /// redraw of whichever other waiting item is due first.
    static constexpr Duration kLongestSlack{150};

    /// The pacer of window, made on first use; it lives as long as the window (UI thread).
    static FramePacer &of(QQuickWindow &window);

    /// The wait before the next redraw, when the first waiting frame is due in untilDue and the
    /// last redraw was sinceRedraw ago: until the frame is due, but at least the rest of the tick.
    static Duration delay(Duration untilDue, Duration sinceRedraw, Duration tick);

    /// item has a new frame that may wait up to slack: it is updated with the others by then.
    void request(QQuickItem *item, Duration slack);
    /// Something that puts its new frames on screen itself, at the window's synchronisation, has
    /// one that may wait up to slack: the window is drawn again by then, no item marked for an
    /// update. Qt walks every item of the window under the pointer at each frame in which any
    /// item was marked, to keep hovering current while items move; a new picture moves nothing.
    void requestSync(Duration slack);

private:
    explicit FramePacer(QQuickWindow &window);
    Duration tick() const;
    bool waiting() const { return !m_pending.empty() || m_syncPending; }
    void await(Duration slack);
    void schedule();
    void redraw();

    QQuickWindow &m_window;
    std::vector<QPointer<QQuickItem>> m_pending;
    bool m_syncPending = false;
    QTimer m_timer;
    // Both on m_clock, which runs from the pacer's start.
    QElapsedTimer m_clock;
    qint64 m_dueMs = 0;
    qint64 m_redrawnMs = -1;
};

/// How long the new frames of one source may wait to be drawn, so that they are drawn together
/// with the frames of other sources and yet the picture never stands still for long. A frame
/// waits up to three quarters of the source's usual interval; a frame that comes late waits
/// less, so that it is on screen at most one and a half usual intervals after the frame before
/// it was and two after that frame came; one that takes the place of a frame never drawn shows
/// at once. The frames of a small jitter are still drawn together.
class FrameSlack
{
public:
    using Duration = FramePacer::Duration;

    /// Frames further apart than this do not come at a rate: each shows at once.
    static constexpr Duration kLongestInterval = FramePacer::kLongestSlack * 4 / 3;

    /// A frame came interval after the one before, or is the first (nullopt), and sinceShown
    /// after the frame before was put on screen (nullopt: never drawn): how long it may wait.
    Duration next(std::optional<Duration> interval, std::optional<Duration> sinceShown);

private:
    /// Follows the source's rate slowly, so that one late frame hardly moves it; zero after a pause.
    Duration m_usual{0};
};

} // namespace tolvex::media
