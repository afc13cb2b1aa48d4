#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <deque>
#include <functional>

namespace tolvex::live {

/// Starts live players one at a time, each in its own pass of the event loop. Starting one
/// (the player library makes its threads and renderer and begins to open the stream) holds the
/// UI thread for a while; a layout that brings many cells at once would otherwise start them all
/// in a row, and the pictures already playing would stand still until the last one started.
class LiveStartQueue : public QObject
{
    Q_OBJECT

public:
    LiveStartQueue();

    /// Runs start in a later pass of the event loop, after the starts queued before it; not at
    /// all when context is gone by then.
    void enqueue(QObject *context, std::function<void()> start);

private:
    void next();

    std::deque<std::pair<QPointer<QObject>, std::function<void()>>> m_starts;
    QTimer m_pass;
};

} // namespace tolvex::live
