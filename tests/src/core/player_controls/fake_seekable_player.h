#pragma once

#include "core/player_controls/seekable_player.h"

#include <QList>

namespace tolvex::controls::testing {

/// A player whose state the test reports; seeks are recorded and restart only when the test
/// says so, as a real player restarts some time after the request.
class FakeSeekablePlayer final : public SeekablePlayer
{
public:
    bool completed() const override { return m_completed; }
    qint64 positionMs() const override { return m_position; }
    qint64 durationMs() const override { return m_duration; }
    qint64 bufferMs() const override { return m_buffer; }
    void seek(qint64 positionMs) override { seeks.append(positionMs); }

    void reportPosition(qint64 ms) { emit positionChanged(m_position = ms); }
    void reportDuration(qint64 ms) { emit durationChanged(m_duration = ms); }
    void reportBuffer(qint64 ms) { emit bufferChanged(m_buffer = ms); }
    void reportCompleted(bool completed) { emit completedChanged(m_completed = completed); }
    /// The last seek is done: playback runs at its position.
    void restart()
    {
        reportPosition(seeks.isEmpty() ? m_position : seeks.last());
        emit seekRestarted();
    }

    QList<qint64> seeks;

private:
    bool m_completed = false;
    qint64 m_position = 0;
    qint64 m_duration = 0;
    qint64 m_buffer = 0;
};

} // namespace tolvex::controls::testing
