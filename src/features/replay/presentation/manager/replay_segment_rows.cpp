/*
 * Presents a day's segments as list rows, each identified by a key that sorting leaves alone.
 * setSegments() makes the keys in the service's order, sorts, and hands the rows to updateRows();
 * setSort() reorders the rows at hand and takes persistent indexes along. Texts and the selected
 * mark are not stored in the rows but worked out in data(), so a change of language or selection
 * needs just dataChanged().
 */
#include "replay_segment_rows.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/state/errors.h"
#include "core/utils/format.h"
#include "features/replay/domain/wall_clock.h"

#include <QHash>

#include <algorithm>
#include <exception>

namespace tolvex::replay {

namespace {

QString unknown()
{
    return state::requireNonNull(S::current(), "the localization object")->commonUnknown();
}

} // namespace

ReplaySegmentTexts replaySegmentTexts(const hub::ApiVideoHistoryVo &segment)
{
    const std::optional<QDateTime> start = wallClockTime(segment.startTime);
    const std::optional<QDateTime> end = wallClockTime(segment.endTime);
    ReplaySegmentTexts texts;
    texts.title = Format::timeOnly(start) + QStringLiteral(" - ") + Format::timeOnly(end);
    // Needs both ends: 10:00:00 to 10:01:30 gives 90000 ms, while one unreadable time makes the
    // duration unknown.
    texts.duration = start && end ? Format::duration(intl::defaultLocale(), std::chrono::milliseconds(start->msecsTo(*end)))
                                  : unknown();
    try {
        // An absent size counts as 0, not as unknown.
        texts.size = Format::fileSizeFromMegaBytes(segment.fileSize.value_or(0));
    } catch (const std::exception &) {
        // A size that is not finite or too large for bytes.
        texts.size = unknown();
    }
    return texts;
}

void sortRows(QList<ReplaySegmentRows::Row> &rows, ReplaySort sort)
{
    // Stable, so that segments the sort does not tell apart keep the order they came in and do not
    // swap places.
    std::stable_sort(
        rows.begin(), rows.end(), [sort](const ReplaySegmentRows::Row &a, const ReplaySegmentRows::Row &b) {
            return shownBefore(a.segment, b.segment, sort);
        });
}

int ReplaySegmentRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

ReplaySegmentRows::ReplaySegmentRows(QObject *parent)
    : KeyedListModel(parent)
{
    connect(&intl::DefaultLocaleNotifier::instance(), &intl::DefaultLocaleNotifier::defaultLocaleSet, this, [this] {
        // An empty list has no first or last index to report, hence the check.
        if (rowCount() > 0)
            emit dataChanged(index(0), index(rowCount() - 1), {TitleRole, DurationRole, SizeRole});
    });
}

QVariant ReplaySegmentRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case TitleRole:
        return replaySegmentTexts(row.segment).title;
    case DurationRole:
        return replaySegmentTexts(row.segment).duration;
    case SizeRole:
        return replaySegmentTexts(row.segment).size;
    case SelectedRole:
        // Compared by value, so equal segments are all shown as selected; markRows() signals for
        // each of them for the same reason.
        return m_selected && *m_selected == row.segment;
    case KeyRole:
        return row.key;
    default:
        return {};
    }
}

QHash<int, QByteArray> ReplaySegmentRows::roleNames() const
{
    return {{TitleRole, "title"}, {DurationRole, "duration"}, {SizeRole, "size"}, {SelectedRole, "selected"},
            {KeyRole, "key"}};
}

void ReplaySegmentRows::setSegments(const QList<hub::ApiVideoHistoryVo> &segments, ReplaySort sort)
{
    // A refresh that brings the same day again changes no row.
    if (sort == m_sort && segments == m_segments)
        return;
    m_sort = sort;
    // Kept in the service's order, apart from the sorted m_rows, so that the next refresh can be
    // compared with it directly.
    m_segments = segments;
    QList<Row> next;
    next.reserve(segments.size());
    // A row's key is its segment's value hash with the segment's number among those of that
    // hash, in the service's order: equal segments get numbers of their own and keep them in
    // either sort, and segments whose hashes collide are parted by their numbers too.
    QHash<std::size_t, int> seen;
    seen.reserve(segments.size());
    for (const hub::ApiVideoHistoryVo &segment : segments) {
        const std::size_t hash = qHash(segment);
        const int occurrence = seen[hash]++;
        // Two equal segments whose hash is 1f in hexadecimal get "1f#0" and "1f#1".
        next.append({segment, QString::number(hash, 16) + u'#' + QString::number(occurrence)});
    }
    // Sorting comes after the numbering; the other way round, a segment's number could depend on
    // the sort.
    sortRows(next, sort);
    updateRows(m_rows, std::move(next), [](const Row &row) -> const QString & { return row.key; });
}

void ReplaySegmentRows::setSort(ReplaySort sort)
{
    if (sort == m_sort)
        return;
    // Stored here too, so that a later setSegments() with the same segments and this sort finds
    // nothing to do.
    m_sort = sort;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Read after layoutAboutToBeChanged(), since receivers may create persistent indexes in answer
    // to it. Without any, the row maps below are skipped.
    const QModelIndexList before = persistentIndexList();
    QHash<QString, int> oldRow;
    if (!before.isEmpty()) {
        oldRow.reserve(m_rows.size());
        for (int i = 0; i < m_rows.size(); ++i)
            oldRow.insert(m_rows[i].key, i);
    }
    sortRows(m_rows, sort);
    if (!before.isEmpty()) {
        QList<int> newRow(m_rows.size());
        // Maps old row to new through the unique keys: when A, B, C becomes C, B, A, key C was row
        // 2 and is now row 0, so newRow[2] is 0.
        for (int i = 0; i < m_rows.size(); ++i)
            newRow[oldRow.value(m_rows[i].key)] = i;
        QModelIndexList after;
        after.reserve(before.size());
        for (const QModelIndex &index : before)
            after.append(this->index(newRow[index.row()], index.column()));
        changePersistentIndexList(before, after);
    }
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ReplaySegmentRows::setSelected(const std::optional<hub::ApiVideoHistoryVo> &segment)
{
    if (segment == m_selected)
        return;
    // The new selection is stored before either signal, because views answer dataChanged() by
    // calling data(), which reads m_selected.
    const std::optional<hub::ApiVideoHistoryVo> previous = std::exchange(m_selected, segment);
    markRows(previous);
    markRows(m_selected);
}

void ReplaySegmentRows::markRows(const std::optional<hub::ApiVideoHistoryVo> &segment)
{
    if (!segment)
        return;
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].segment == *segment)
            emit dataChanged(index(i), index(i), {SelectedRole});
    }
}

const hub::ApiVideoHistoryVo *ReplaySegmentRows::segmentAt(int row) const
{
    // The pointer leads into m_rows, so it must not be kept across setSegments() or setSort(). A
    // row out of range gives null.
    return row >= 0 && row < m_rows.size() ? &m_rows[row].segment : nullptr;
}

} // namespace tolvex::replay
