/*
 * Runs the HTTP transfers and keeps the task database in step with them. request() opens the
 * partial file, commits the task as running and connects the reply; onData() checks the headers
 * once and writes the body; onFinished() picks the outcome, which complete() and end() commit.
 * m_active holds the running transfers by task id, and signal handlers look theirs up there, so
 * removing an entry silences its late signals. Pause, cancel and stall only note a stop reason and
 * abort the reply; onFinished() does the rest. start() must succeed before a task is accepted.
 */
#include "features/downloader/platform/download_worker.h"

#include "features/downloader/platform/downloader_logging.h"

#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <filesystem>

namespace tolvex::downloader {

namespace {

/// The most a reply holds unread, which is also the largest block the network thread hands over.
/// Bytes cross three copies on their way to the file (socket, reply, part file); blocks that fit
/// the processor's cache are copied from it, larger ones from memory, which took the most time
/// of a download (from 1 MB on, a loopback download ran at a third of the speed of 512 KB).
constexpr qint64 kReadBufferBytes = 512 << 10;
/// What one write to the part file takes, from a buffer that stays in the cache.
constexpr qsizetype kWriteChunkBytes = 256 << 10;
// Captures the first byte, the last byte and the total: "bytes 500-999/1000" gives 500, 999 and
// 1000, and a total of "*" means unknown.
const QRegularExpression kContentRange(QStringLiteral("^bytes (\\d+)-(\\d+)/(\\d+|\\*)$"));

// Gives 0 when no HTTP answer arrived, such as after a refused connection.
int httpStatusOf(const QNetworkReply &reply)
{
    return reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

/// A validator that If-Range accepts: a strong ETag, otherwise the modification date.
QString validatorOf(const QNetworkReply &reply)
{
    const QString etag = QString::fromLatin1(reply.rawHeader("ETag"));
    if (!etag.isEmpty() && !etag.startsWith(QLatin1String("W/")))
        return etag;
    // May be empty; request() then sends Range without If-Range.
    return QString::fromLatin1(reply.rawHeader("Last-Modified"));
}

/// Writes all of data. A write the disk cuts short states no reason; the write of the rest
/// then fails with it (such as "No space left on device").
bool writeAll(QFile &file, const char *data, qint64 size)
{
    while (size > 0) {
        const qint64 written = file.write(data, size);
        if (written <= 0)
            return false;
        data += written;
        size -= written;
    }
    return true;
}

/// An http or https address that the network library requests as it is: it resolves "." and
/// ".." path segments (percent-encoded ones as well) before sending, which would fetch another
/// resource than the one the address names.
bool isWebAddress(const QUrl &url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
        && url.adjusted(QUrl::NormalizePathSegments) == url;
}

} // namespace

// options is moved from first, so the database path is read from m_options, which must therefore
// be declared before m_database in the class.
DownloadWorker::DownloadWorker(DownloadManagerOptions options, DownloadManager *manager)
    : m_options(std::move(options)), m_manager(manager), m_database(m_options.databasePath), m_chunk(kWriteChunkBytes, Qt::Uninitialized)
{ }

DownloadWorker::~DownloadWorker()
{
    // Cut off: the records stay enqueued or running, and the next start enqueues them again.
    for (const auto &active : std::as_const(m_active)) {
        if (active->reply) {
            // Disconnected before the abort: otherwise the finished signal would reach
            // onFinished(), which would record the task as failed, delete its partial file and
            // change m_active during this loop.
            active->reply->disconnect(this);
            active->reply->abort();
        }
    }
}

bool DownloadWorker::start()
{
    // m_network doubles as the mark that the database is open, so a repeated start does nothing
    // and does not schedule a second clean-up.
    if (m_network)
        return true;
    QDir().mkpath(QFileInfo(m_options.databasePath).absolutePath());
    QString error;
    if (!m_database.open(&error)) {
        qCWarning(lcDownloads) << "cannot open the task database" << m_options.databasePath << ":" << error;
        // A non-empty m_openError is what startAfresh() and allRecords() take as a failed open, so
        // an error without text gets one here.
        m_openError = error.isEmpty() ? QStringLiteral("unknown error") : error;
        return false;
    }
    m_openError.clear();
    m_network = new QNetworkAccessManager(this);
    // Cut-off tasks are enqueued first, which puts them in m_active, where cleanUp() sees them and
    // spares their records. The default age of 240 hours makes the limit 864000 seconds before
    // now.
    QTimer::singleShot(m_options.restartDelay, this, [this] {
        requeueCutOff();
        const QDateTime before = m_options.wallClock().addSecs(
            -std::chrono::duration_cast<std::chrono::seconds>(m_options.maxAge).count());
        cleanUp(m_database.expiredTaskIds(before, m_options.maxRecords));
    });
    return true;
}

std::optional<QString> DownloadWorker::startAfresh()
{
    // Applies only after a start that failed to open the database; a working or never opened one
    // is not set aside.
    if (m_network || m_openError.isEmpty())
        return std::nullopt;
    QString error;
    const auto kept = m_database.setAside(m_options.wallClock(), &error);
    if (!kept) {
        qCWarning(lcDownloads) << "cannot set the task database aside:" << error;
        return std::nullopt;
    }
    qCWarning(lcDownloads) << "the unreadable task database was kept as" << *kept;
    if (!start())
        return std::nullopt;
    return kept;
}

bool DownloadWorker::enqueue(DownloadTask task)
{
    if (!m_network || !isWebAddress(task.url) || task.filename.isEmpty())
        return false;
    if (task.taskId.isEmpty())
        task.taskId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (task.creationTime.isNull())
        task.creationTime = m_options.wallClock();
    if (m_active.contains(task.taskId))
        return false;
    // An id can be used again once its record is final. A stalled task counts as final here, so
    // enqueuing it again starts at byte 0, whereas resume() would continue its partial file.
    if (const auto existing = m_database.find(task.taskId); existing && !isFinal(existing->status))
        return false;
    if (!QDir().mkpath(QFileInfo(task.filePath()).absolutePath()))
        return false;
    TaskRecord record;
    record.task = std::move(task);
    // Committed as enqueued before any transfer starts, so a process that ends right here leaves a
    // record that requeueCutOff() picks up.
    if (!commit(record, Event::Status))
        return false;
    request(std::move(record), 0);
    // True means accepted: a partial file that cannot be opened, for example, shows up as a failed
    // status and not in this answer.
    return true;
}

bool DownloadWorker::pause(const QString &taskId)
{
    const auto active = m_active.value(taskId);
    if (!active || !active->record.task.allowPause || active->stop != Stop::None || !active->reply)
        return false;
    // Set before abort(), because the finished signal it causes leads to onFinished(), which reads
    // the reason to tell a pause from a network error.
    active->stop = Stop::Pause;
    active->reply->abort();
    return true;
}

bool DownloadWorker::resume(const QString &taskId)
{
    const auto record = m_database.find(taskId);
    if (!record || !record->resumable() || m_active.contains(taskId))
        return false;
    // The partial file's size is the offset to continue from; a missing file has size 0, so the
    // download then starts over.
    request(*record, QFileInfo(partPath(record->task)).size());
    return true;
}

bool DownloadWorker::cancel(const QStringList &taskIds)
{
    for (const QString &taskId : taskIds) {
        if (const auto active = m_active.value(taskId)) {
            // Replaces a pause or stall reason noted earlier. onFinished() removes the partial
            // file and commits the status, so nothing more is done for a running task here.
            active->stop = Stop::Cancel;
            if (active->reply)
                active->reply->abort();
            continue;
        }
        auto record = m_database.find(taskId);
        // A stalled task is final but keeps its partial file, which Cancel takes away.
        if (!record || !record->cancelable())
            continue;
        QFile::remove(partPath(record->task));
        record->status = DownloadStatus::Canceled;
        record->progress = progressMarkOf(record->status, record->progress);
        commit(*record, Event::Status);
    }
    return true;
}

std::optional<QList<TaskRecord>> DownloadWorker::allRecords() const
{
    // Separates a database that could not be opened, which throws with the reason, from one that
    // opened but cannot be read, which answers none.
    if (!m_openError.isEmpty())
        throw std::runtime_error(m_openError.toStdString());
    return m_database.all();
}

bool DownloadWorker::deleteRecord(const QString &taskId)
{
    // Taking the entry and disconnecting the reply keep onFinished() from writing the record anew
    // after its deletion, so the reply has to be released here. The partial file's handle closes
    // when active goes out of scope, before the file is removed below.
    if (const auto active = m_active.take(taskId); active && active->reply) {
        active->reply->disconnect(this);
        active->reply->abort();
        active->reply->deleteLater();
    }
    if (const auto record = m_database.find(taskId))
        QFile::remove(partPath(record->task));
    return m_database.remove(taskId);
}

bool DownloadWorker::setMosaicState(const QString &taskId, MosaicState mosaic)
{
    auto record = m_database.find(taskId);
    if (!record)
        return false;
    record->mosaic = mosaic;
    // The download's own status is unchanged, so only recordWritten is emitted.
    return commit(*record, Event::RecordOnly);
}

// Starts a transfer at offset: 0 empties the partial file, a larger value appends to it. The task
// must have no entry in m_active, since the insert below would replace it.
void DownloadWorker::request(TaskRecord record, qint64 offset)
{
    const QString taskId = record.task.taskId;
    auto active = std::make_shared<Active>();
    active->part = std::make_unique<QFile>(partPath(record.task));
    // Chunks go to the file as they come: QFile's own buffer would only copy them once more.
    const QIODevice::OpenMode mode = QIODevice::Unbuffered
        | (offset > 0 ? QIODevice::WriteOnly | QIODevice::Append
                      : QIODevice::WriteOnly | QIODevice::Truncate);
    record.status = DownloadStatus::Running;
    record.failure.clear();
    active->record = record;
    active->offset = offset;
    // A failure here happens before there is a reply or an entry in m_active, so end() is called
    // directly.
    if (!active->part->open(mode)) {
        end(*active, DownloadStatus::Failed, active->part->errorString());
        return;
    }
    if (!commit(active->record, Event::Status)) {
        active->part->close();
        return;
    }
    QNetworkRequest request(record.task.url);
    if (offset > 0) {
        // With 1000 bytes on disk this asks for "bytes=1000-". If-Range makes a server whose file
        // has changed send all of it with status 200, which onHeaders() handles.
        request.setRawHeader("Range", "bytes=" + QByteArray::number(offset) + '-');
        if (const QString validator = m_database.validator(taskId); !validator.isEmpty())
            request.setRawHeader("If-Range", validator.toLatin1());
    }
    QNetworkReply *reply = m_network->get(request);
    reply->setReadBufferSize(kReadBufferBytes);
    active->reply = reply;
    active->sinceProgress.start();
    active->stall = std::make_unique<QTimer>();
    active->stall->setSingleShot(true);
    active->stall->setInterval(m_options.stallTimeout);
    // Captures the id and not the shared pointer: the transfer owns this timer, so a pointer held
    // by its handler would keep both alive forever.
    connect(active->stall.get(), &QTimer::timeout, this, [this, taskId] {
        const auto found = m_active.value(taskId);
        if (!found || !found->reply || found->stop != Stop::None)
            return;
        found->stop = Stop::Stall;
        found->reply->abort();
    });
    // Runs from the request on, so a server that accepts the connection but never answers also
    // counts as stalled.
    active->stall->start();
    m_active.insert(taskId, active);
    connect(reply, &QNetworkReply::readyRead, this, [this, taskId] {
        // The local shared pointer keeps the transfer alive while onData() runs, even when that
        // restarts or aborts it and its entry leaves m_active.
        if (const auto found = m_active.value(taskId)) {
            found->stall->start();
            onData(*found);
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, taskId] { onFinished(taskId); });
}

// False means that restartFromZero() has replaced this transfer with a new one, and the caller
// must return without using it further.
bool DownloadWorker::onHeaders(Active &active)
{
    active.checkedAnswer = true;
    QNetworkReply &reply = *active.reply;
    const int status = httpStatusOf(reply);
    if (status == 206) {
        // The part sent must begin exactly where the file ends. If 1000 bytes are on disk and the
        // answer begins at 0, appending it would corrupt the file.
        const auto range = kContentRange.match(QString::fromLatin1(reply.rawHeader("Content-Range")));
        if (!range.hasMatch() || range.captured(1).toLongLong() != active.offset) {
            restartFromZero(active);
            return false;
        }
        // Takes the size of the whole file, not of the remainder: "bytes 1000-4999/5000" gives
        // 5000, which complete() can compare with the size on disk.
        active.record.expectedFileSize
            = range.captured(3) == QLatin1String("*") ? -1 : range.captured(3).toLongLong();
    } else if (status == 200) {
        // The server sends the whole file (it ignored Range, or the file changed): start over.
        if (active.offset > 0) {
            active.part->resize(0);
            active.part->seek(0);
            active.offset = 0;
        }
        const QVariant length = reply.header(QNetworkRequest::ContentLengthHeader);
        active.record.expectedFileSize = length.isValid() ? length.toLongLong() : -1;
    }
    // Stored for a later resume, and only from answers whose body goes into the file, so an error
    // page's validator never replaces it.
    if (status == 200 || status == 206)
        m_database.setValidator(active.record.task.taskId, validatorOf(reply));
    return true;
}

void DownloadWorker::onData(Active &active)
{
    if (!active.reply)
        return;
    if (!active.checkedAnswer && !onHeaders(active))
        return;
    const int status = httpStatusOf(*active.reply);
    if (status != 200 && status != 206) {
        // The body of an error answer is read and dropped; left unread, it could fill the limited
        // read buffer and keep the reply from finishing.
        active.reply->readAll();
        return;
    }
    for (;;) {
        const qint64 read = active.reply->read(m_chunk.data(), m_chunk.size());
        if (read <= 0)
            break;
        if (!writeAll(*active.part, m_chunk.constData(), read)) {
            // onFinished() looks at the stop reason before the failure text, so the reason is
            // cleared and the text set before abort(); the disk's error is then what gets
            // recorded.
            active.stop = Stop::None;
            active.record.failure = active.part->errorString();
            qCWarning(lcDownloads) << "cannot write" << active.part->fileName() << ":"
                                   << active.record.failure;
            active.reply->abort();
            return;
        }
    }
    // Without a known size there is no fraction to report, so such a download sends no progress
    // steps.
    if (active.record.expectedFileSize > 0
        && active.sinceProgress.elapsed() >= m_options.progressInterval.count()) {
        active.sinceProgress.restart();
        // Kept below 1 until the file is in place.
        active.record.progress
            = std::min(0.999, double(active.part->size()) / double(active.record.expectedFileSize));
        commit(active.record, Event::Progress);
    }
}

void DownloadWorker::onFinished(const QString &taskId)
{
    // Takes the entry out first, so that a further signal for this id finds nothing while the
    // outcome is decided.
    const auto active = m_active.take(taskId);
    if (!active || !active->reply)
        return;
    QNetworkReply *reply = active->reply;
    reply->deleteLater();
    // The last bytes may still be unread, and a reply with an empty body may never have signalled
    // data, so headers and rest are handled here before the outcome is chosen.
    if (active->stop == Stop::None && reply->error() == QNetworkReply::NoError) {
        if (!active->checkedAnswer && !onHeaders(*active))
            return;
        onData(*active);
    }
    const int status = httpStatusOf(*reply);
    active->stall->stop();
    // The order of the tests matters. An aborted reply also carries an error, so the stop reasons
    // come first, then a failed write, and the reply's own error only after these.
    if (active->stop == Stop::Pause) {
        active->part->flush();
        active->part->close();
        end(*active, DownloadStatus::Paused, {});
    } else if (active->stop == Stop::Stall) {
        active->part->flush();
        active->part->close();
        // This exact text is what makes the failed task resumable, so end() keeps its partial
        // file.
        end(*active, DownloadStatus::Failed, kStalledFailure);
    } else if (active->stop == Stop::Cancel) {
        end(*active, DownloadStatus::Canceled, {});
    } else if (!active->record.failure.isEmpty()) {
        end(*active, DownloadStatus::Failed, active->record.failure);
    } else if (status == 404) {
        // Tested before the general error, because Qt reports a 404 as an error too.
        end(*active, DownloadStatus::NotFound, QStringLiteral("HTTP 404"));
    } else if (reply->error() != QNetworkReply::NoError) {
        end(*active, DownloadStatus::Failed, reply->errorString());
    } else if (status != 200 && status != 206) {
        // Reached by answers that Qt does not count as errors but that carry no file, such as 204.
        end(*active, DownloadStatus::Failed, QStringLiteral("HTTP %1").arg(status));
    } else {
        complete(*active);
    }
}

void DownloadWorker::complete(Active &active)
{
    QFile &part = *active.part;
    // An unknown size (-1) skips the test, while an announced 0 is checked. With 900 of 1000 bytes
    // the task fails and end() removes the partial file.
    if (active.record.expectedFileSize >= 0 && part.size() != active.record.expectedFileSize) {
        end(active, DownloadStatus::Failed,
            QStringLiteral("received %1 of %2 bytes").arg(part.size()).arg(active.record.expectedFileSize));
        return;
    }
    // Written out before the rename: the file in place is whole whenever the process ends.
    if (!part.flush()) {
        end(active, DownloadStatus::Failed, part.errorString());
        return;
    }
    part.close();
    std::error_code error;
    // Replaces a file already at the target, which QFile::rename would refuse to do. The partial
    // file lies in the same folder, so no copy between file systems is needed.
    std::filesystem::rename(
        part.fileName().toStdString(), active.record.task.filePath().toStdString(), error);
    if (error) {
        end(active, DownloadStatus::Failed, QString::fromStdString(error.message()));
        return;
    }
    // Set before end(), so that the completion and the pending mosaic reach the database in one
    // write.
    active.record.mosaic = MosaicState::Pending;
    end(active, DownloadStatus::Complete, {});
}

// Commits the outcome of a transfer. Status and failure must be set before resumable() is asked,
// since it decides from both whether the partial file stays.
void DownloadWorker::end(Active &active, DownloadStatus status, const QString &failure)
{
    active.record.status = status;
    active.record.failure = failure;
    // A resumable task keeps its partial file, a complete one has moved it into place.
    if (!active.record.resumable() && status != DownloadStatus::Complete) {
        active.part->close();
        active.part->remove();
    }
    // A paused task keeps its progress, say 0.4; a stalled one gets the -1 of any failure although
    // it can be resumed.
    active.record.progress = progressMarkOf(status, active.record.progress);
    if (!failure.isEmpty())
        qCDebug(lcDownloads) << "task" << active.record.task.taskId << "ended:" << failure;
    commit(active.record, Event::Status);
}

void DownloadWorker::restartFromZero(Active &active)
{
    TaskRecord record = active.record;
    // The entry goes and the reply is disconnected before the abort, so the old reply's signals
    // cannot end the new transfer that request() enters under the same id.
    m_active.remove(record.task.taskId);
    active.reply->disconnect(this);
    active.reply->abort();
    active.reply->deleteLater();
    active.part->close();
    request(std::move(record), 0);
}

// Writes first and reports second: a record the database did not take is never announced, and the
// caller learns of it from the answer.
bool DownloadWorker::commit(const TaskRecord &record, Event event)
{
    if (!m_database.write(record)) {
        qCWarning(lcDownloads) << "cannot write the record of task" << record.task.taskId;
        return false;
    }
    // Queued to the manager's thread with a copy of the record, so the worker may go on changing
    // its own.
    QMetaObject::invokeMethod(
        m_manager.data(),
        [manager = m_manager, record, event] {
            if (!manager)
                return;
            if (event == Event::Status)
                emit manager->statusChanged(record);
            else if (event == Event::Progress)
                emit manager->progressChanged(record);
            emit manager->recordWritten(record);
        },
        Qt::QueuedConnection);
    return true;
}

void DownloadWorker::requeueCutOff()
{
    const auto records = m_database.all();
    if (!records)
        return;
    for (TaskRecord record : *records) {
        // These statuses without an entry in m_active belong to a transfer of an earlier run;
        // tasks started during the restart delay have an entry and are left alone.
        const bool cutOff
            = record.status == DownloadStatus::Enqueued || record.status == DownloadStatus::Running;
        if (!cutOff || m_active.contains(record.task.taskId))
            continue;
        // Cut-off tasks start again at byte 0, unlike paused and stalled ones, so their bytes,
        // size and progress are all discarded.
        QFile::remove(partPath(record.task));
        record.status = DownloadStatus::Enqueued;
        record.progress = 0;
        record.expectedFileSize = -1;
        record.failure.clear();
        if (commit(record, Event::Status))
            request(std::move(record), 0);
    }
}

void DownloadWorker::cleanUp(QStringList ids)
{
    // Checked anew at each step, because a task on the list may have been resumed since the list
    // was made.
    while (!ids.isEmpty() && m_active.contains(ids.first()))
        ids.removeFirst();
    if (ids.isEmpty())
        return;
    const QString id = ids.takeFirst();
    // A partial file (of a paused or stalled task) goes with its record: nothing else would ever
    // take it away. The finished file stays.
    if (const auto record = m_database.find(id))
        QFile::remove(partPath(record->task));
    m_database.remove(id);
    // Passes the remaining ids on to the next step, which ends the chain once none are left. At
    // the default 200 ms, 100 records take about 20 seconds, with downloads served in between.
    QTimer::singleShot(m_options.cleanupSpacing, this, [this, ids] { cleanUp(ids); });
}

// Derived from the task alone, so a later run finds the partial file again without a stored path:
// "clip.mp4" gives "clip.mp4.part".
QString DownloadWorker::partPath(const DownloadTask &task)
{
    return task.filePath() + QStringLiteral(".part");
}

} // namespace tolvex::downloader
