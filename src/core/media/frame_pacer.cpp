/*
 * Gathers the redraw requests of one window into shared redraws. Each request turns its slack into
 * a due time on the pacer's clock; the earliest one sets a single-shot timer, held back by the
 * rest of the display tick, and its timeout updates what waits together. FrameSlack derives such a
 * slack from the timing of one source's frames.
 */
#include "core/media/frame_pacer.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QScreen>

#include <algorithm>

namespace tolvex::media {

namespace {

// When the screen does not tell its rate.
constexpr FramePacer::Duration kDefaultTick{16};

} // namespace

FramePacer &FramePacer::of(QQuickWindow &window)
{
    if (auto *pacer = window.findChild<FramePacer *>(QString(), Qt::FindDirectChildrenOnly))
        return *pacer;
    return *new FramePacer(window);
}

FramePacer::Duration FramePacer::delay(Duration untilDue, Duration sinceRedraw, Duration tick)
{
    // Due in 5 ms, 4 ms after a redraw, with a 16 ms tick: waits 12 ms. Overdue frames give zero,
    // never a negative wait.
    return std::max({untilDue, tick - sinceRedraw, Duration::zero()});
}

FramePacer::FramePacer(QQuickWindow &window)
    : QObject(&window)
    , m_window(window)
{
    m_clock.start();
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &FramePacer::redraw);
}

void FramePacer::request(QQuickItem *item, Duration slack)
{
    await(slack);
    if (std::find(m_pending.begin(), m_pending.end(), item) == m_pending.end())
        m_pending.emplace_back(item);
}

void FramePacer::requestSync(Duration slack)
{
    await(slack);
    m_syncPending = true;
}

void FramePacer::await(Duration slack)
{
    const qint64 due = m_clock.elapsed() + std::max(slack, Duration::zero()).count();
    // With nothing waiting, m_dueMs is left over from an earlier redraw and must not count.
    // Otherwise only an earlier due time moves the timer.
    if (!waiting() || due < m_dueMs) {
        m_dueMs = due;
        schedule();
    }
}

FramePacer::Duration FramePacer::tick() const
{
    const QScreen *screen = m_window.screen();
    const qreal rate = screen ? screen->refreshRate() : 0;
    // Also keeps the division below from a zero rate.
    if (rate < 1)
        return kDefaultTick;
    return Duration(qRound(1000 / rate));
}

void FramePacer::schedule()
{
    const qint64 now = m_clock.elapsed();
    // Before the first redraw there is no tick to finish.
    const Duration sinceRedraw = m_redrawnMs < 0 ? tick() : Duration(now - m_redrawnMs);
    m_timer.start(delay(Duration(m_dueMs - now), sinceRedraw, tick()));
}

void FramePacer::redraw()
{
    m_redrawnMs = m_clock.elapsed();
    if (std::exchange(m_syncPending, false))
        m_window.update();
    // Qt draws every item it was asked to update in the window's next frame: one frame for all.
    for (const QPointer<QQuickItem> &item : std::exchange(m_pending, {})) {
        if (item)
            item->update();
    }
}

FrameSlack::Duration FrameSlack::next(std::optional<Duration> interval, std::optional<Duration> sinceShown)
{
    if (!interval || *interval > kLongestInterval) {
        m_usual = Duration::zero();
        return Duration::zero();
    }
    m_usual = m_usual == Duration::zero() ? *interval : (m_usual * 7 + *interval) / 8;
    // The frame before was never drawn: this one takes its place, late already.
    if (!sinceShown)
        return Duration::zero();
    // With m_usual at 42, a frame 60 ms after the last one, which was shown 50 ms ago, gets min(84
    // - 60, 63 - 50) = 13 ms.
    const Duration slack = std::min(m_usual * 2 - *interval, m_usual * 3 / 2 - *sinceShown);
    return std::clamp(slack, Duration::zero(), m_usual * 3 / 4);
}

} // namespace tolvex::media
