#pragma once

#include "core/state/keyed_list_model.h"
#include "features/replay/domain/replay_sort.h"
#include "tolvex/hub/video_records.h"

#include <QList>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::replay {

/// What a segment row reads: its times, its duration and its size; "Unknown" for any that is
/// absent or does not read.
struct ReplaySegmentTexts
{
    /// Start and end as "HH:mm:ss", joined by " - ".
    QString title;
    QString duration;
    QString size;
};

ReplaySegmentTexts replaySegmentTexts(const hub::ApiVideoHistoryVo &segment);

/// The segments of one channel's day in display order, one row each. The service may send
/// equal segments; each row's key is the segment's values and its number among the equal ones,
/// so that a new answer changes only the rows that differ. A new order moves the rows in one
/// layout change.
class ReplaySegmentRows : public tolvex::state::KeyedListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role { TitleRole = Qt::UserRole + 1, DurationRole, SizeRole, SelectedRole, KeyRole };

    struct Row
    {
        hub::ApiVideoHistoryVo segment;
        QString key;

        bool operator==(const Row &) const = default;
    };

    /// Rows whose times, durations and sizes are worded again when the language changes.
    explicit ReplaySegmentRows(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    /// Shows segments (in the service's order) in the order of sort.
    void setSegments(const QList<hub::ApiVideoHistoryVo> &segments, ReplaySort sort);
    /// Puts the rows in the order of sort.
    void setSort(ReplaySort sort);
    /// Marks the rows equal to segment as selected.
    void setSelected(const std::optional<hub::ApiVideoHistoryVo> &segment);

    const QList<Row> &rows() const { return m_rows; }
    const hub::ApiVideoHistoryVo *segmentAt(int row) const;

private:
    void markRows(const std::optional<hub::ApiVideoHistoryVo> &segment);

    QList<Row> m_rows;
    /// What the rows were last made from, in the service's order.
    QList<hub::ApiVideoHistoryVo> m_segments;
    ReplaySort m_sort = ReplaySort::descending;
    std::optional<hub::ApiVideoHistoryVo> m_selected;
};

/// rows ordered by shownBefore() of their segments; rows of equal start times keep their order.
void sortRows(QList<ReplaySegmentRows::Row> &rows, ReplaySort sort);

} // namespace tolvex::replay
