/*
 * Hands each public call to a worker object that lives in a thread of its own, and gives the
 * caller a task that yields the worker's answer. Arguments are captured by value, so both threads
 * hold their own copies. The worker exists from construction to destruction, but it refuses
 * downloads until start() has succeeded.
 */
#include "features/downloader/platform/download_manager.h"

#include "core/state/task.h"

#include "features/downloader/platform/download_worker.h"
#include "features/downloader/platform/worker_reply.h"

namespace tolvex::downloader {

DownloadManager::DownloadManager(DownloadManagerOptions options, QObject *parent)
    : QObject(parent), m_worker(new DownloadWorker(std::move(options), this))
{
    m_thread.setObjectName(QStringLiteral("downloads"));
    // Qt refuses to move an object that has a parent, so the worker has none and the destructor
    // deletes it by hand.
    m_worker->moveToThread(&m_thread);
    m_thread.start();
}

// Must not run on the worker's thread, where the blocking call would wait for itself.
DownloadManager::~DownloadManager()
{
    // The worker's network replies and database connection belong to its thread.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
    // Only now may the event loop end: the deletion above needed it running.
    m_thread.quit();
    m_thread.wait();
}

namespace {

// Takes the reply by value, so that it lives in the coroutine's frame while the caller is
// suspended.
template<class T> state::Task<T> awaitReply(WorkerReply<T> reply)
{
    co_return co_await std::move(reply);
}

} // namespace

template<class T> state::Task<T> DownloadManager::call(std::function<T(DownloadWorker &)> work)
{
    // call() is no coroutine itself, so run() is invoked at the time of the call, even when the
    // task is awaited later.
    return awaitReply(
        WorkerReply<T>::run(m_worker, this, [worker = m_worker, work] { return work(*worker); }));
}

state::Task<bool> DownloadManager::start()
{
    return call<bool>([](DownloadWorker &worker) { return worker.start(); });
}

state::Task<std::optional<QString>> DownloadManager::startAfresh()
{
    return call<std::optional<QString>>([](DownloadWorker &worker) { return worker.startAfresh(); });
}

state::Task<bool> DownloadManager::enqueue(DownloadTask task)
{
    return call<bool>([task](DownloadWorker &worker) { return worker.enqueue(task); });
}

state::Task<bool> DownloadManager::pause(QString taskId)
{
    return call<bool>([taskId](DownloadWorker &worker) { return worker.pause(taskId); });
}

state::Task<bool> DownloadManager::resume(QString taskId)
{
    return call<bool>([taskId](DownloadWorker &worker) { return worker.resume(taskId); });
}

state::Task<bool> DownloadManager::cancel(QStringList taskIds)
{
    return call<bool>([taskIds](DownloadWorker &worker) { return worker.cancel(taskIds); });
}

state::Task<std::optional<QList<TaskRecord>>> DownloadManager::allRecords()
{
    return call<std::optional<QList<TaskRecord>>>([](DownloadWorker &worker) { return worker.allRecords(); });
}

state::Task<bool> DownloadManager::deleteRecord(QString taskId)
{
    return call<bool>([taskId](DownloadWorker &worker) { return worker.deleteRecord(taskId); });
}

state::Task<bool> DownloadManager::setMosaicState(QString taskId, MosaicState mosaic)
{
    return call<bool>(
        [taskId, mosaic](DownloadWorker &worker) { return worker.setMosaicState(taskId, mosaic); });
}

} // namespace tolvex::downloader
