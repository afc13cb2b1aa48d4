/*
 * Follows one channel at a time and turns its segment list into a phase and sorted rows.
 * setChannel() or setUp() leads to follow(), which replaces the subscriptions; the list's updates
 * then pass through show() to the rows and setPhase(), while the chosen segment goes straight to
 * the rows. A row's upload takes a detour: uploadRequest() copies the segment into a request
 * object, whose finish() comes back to createUpload() only on a confirmed answer.
 */
#include "replay_list_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "core/state/errors.h"
#include "features/replay/application/replay_upload_tasks.h"
#include "features/replay/domain/wall_clock.h"

#include <QJsonDocument>
#include <QQmlEngine>

namespace tolvex::replay {

ReplayUploadRequest::ReplayUploadRequest(ReplayListModel *list, qint64 channelId, QString imei,
                                         hub::ApiVideoHistoryVo segment)
    : QObject(list)
    , m_list(list)
    , m_channelId(channelId)
    , m_imei(std::move(imei))
    , m_segment(std::move(segment))
{
}

QVariantMap ReplayUploadRequest::segmentJson() const
{
    // The record's JSON is dumped to text and parsed again by Qt, which yields the map type QML
    // can read.
    const QByteArray text = QByteArray::fromStdString(m_segment.toJson().dump());
    return QJsonDocument::fromJson(text).toVariant().toMap();
}

void ReplayUploadRequest::finish(const QVariant &result)
{
    // Cancel, the close button and a dismissed dialog answer nothing or false.
    if (m_list && result.typeId() == QMetaType::Bool && result.toBool())
        m_list->createUpload(m_channelId, m_imei, m_segment);
    // Deletion waits for the event loop, so the call that is still running on this object can
    // return first.
    deleteLater();
}

ReplayListModel::ReplayListModel(QObject *parent)
    : state::ViewModel(parent)
{
    connect(this, &ViewModel::activeChanged, this, [this] {
        for (state::Subscription &subscription : m_subscriptions)
            subscription.setPaused(!active());
    });
    l10n::followLanguage(this, [this] {
        // errorText() is worded on reading, so the signal alone makes bindings fetch it in the new
        // language.
        if (m_error)
            emit phaseChanged();
    });
}

ReplayListModel::~ReplayListModel() = default;

void ReplayListModel::setChannel(const ReplayChannel &channel)
{
    if (channel.key == m_key)
        return;
    m_key = channel.key;
    emit inputChanged();
    // Before there is a container the key is only stored; setUp() follows it later.
    if (container())
        follow();
}

void ReplayListModel::setUp()
{
    // Kept alive while the list shows, so that an upload confirmed over it reaches it.
    watch(replayUploadScreenControllerProvider, [](const state::AsyncValue<std::monostate> &) {});
    follow();
}

void ReplayListModel::follow()
{
    // The old channel's subscriptions go first, so none of them can still write into the rows of
    // the new one.
    m_subscriptions.clear();
    if (!m_key) {
        m_rows.setSegments({}, m_sort);
        setPhase(QStringLiteral("empty"));
        return;
    }
    m_subscriptions.push_back(subscribe(replaySelectedItemProvider(*m_key),
        [this](const std::optional<hub::ApiVideoHistoryVo> &segment) { m_rows.setSelected(segment); }));
    m_subscriptions.push_back(subscribe(replaysProvider(*m_key),
        [this](const state::AsyncValue<ReplaySegments> &segments) { show(segments); }));
}

void ReplayListModel::show(const state::AsyncValue<ReplaySegments> &segments)
{
    // The rows keep their last segments while loading or after an error; only the phase changes.
    if (segments.isLoading()) {
        setPhase(QStringLiteral("loading"));
    } else if (segments.isError()) {
        setPhase(QStringLiteral("error"), segments.error());
    } else {
        m_rows.setSegments(segments.value(), m_sort);
        setPhase(segments.value().isEmpty() ? QStringLiteral("empty") : QStringLiteral("data"));
    }
}

void ReplayListModel::setPhase(QString phase, std::exception_ptr error)
{
    // Exception pointers compare by object, so a second failure with the same wording still
    // signals.
    if (phase == m_phase && error == m_error)
        return;
    m_phase = std::move(phase);
    m_error = std::move(error);
    emit phaseChanged();
}

QString ReplayListModel::errorText() const
{
    return state::errorLabel(m_error);
}

void ReplayListModel::toggleSort()
{
    m_sort = m_sort == ReplaySort::descending ? ReplaySort::ascending : ReplaySort::descending;
    m_rows.setSort(m_sort);
    emit sortChanged();
}

void ReplayListModel::select(int row)
{
    const hub::ApiVideoHistoryVo *segment = m_rows.segmentAt(row);
    if (segment && m_key)
        notifier(replaySelectedItemProvider(*m_key)).select(*segment);
}

ReplayUploadRequest *ReplayListModel::uploadRequest(int row)
{
    const hub::ApiVideoHistoryVo *segment = m_rows.segmentAt(row);
    if (!segment || !m_key)
        return nullptr;
    auto *request = new ReplayUploadRequest(this, m_key->channelId, m_key->imei, *segment);
    // Keeps the JavaScript garbage collector off the request, which lives until finish() or the
    // end of this list, its parent.
    QQmlEngine::setObjectOwnership(request, QQmlEngine::CppOwnership);
    return request;
}

void ReplayListModel::createUpload(qint64 channelId, const QString &imei, const hub::ApiVideoHistoryVo &segment)
{
    // Unreadable times never reach here: the confirmation cannot be confirmed without them.
    const std::optional<QDateTime> start = wallClockTime(segment.startTime);
    const std::optional<QDateTime> end = wallClockTime(segment.endTime);
    if (!start || !end)
        return;
    notifier(replayUploadScreenControllerProvider).createUploadTask(channelId, imei, *start, *end, segment.fileSize);
}

} // namespace tolvex::replay
