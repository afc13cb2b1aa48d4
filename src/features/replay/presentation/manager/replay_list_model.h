#pragma once

#include "core/state/view_model.h"
#include "features/replay/application/replay_segments.h"
#include "features/replay/presentation/manager/replay_channel.h"
#include "features/replay/presentation/manager/replay_segment_rows.h"

#include <QPointer>
#include <QVariantMap>
#include <QtQml/qqmlregistration.h>

namespace tolvex::replay {

class ReplayListModel;

/// One asked-for upload of a segment, held by value while the confirmation dialog is open, so
/// that its answer does not depend on the row that asked (the row may be gone by then).
class ReplayUploadRequest : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString imei READ imei CONSTANT)
    /// The segment's JSON map, every key of the record (absent values as null).
    Q_PROPERTY(QVariantMap segmentJson READ segmentJson CONSTANT)

public:
    ReplayUploadRequest(ReplayListModel *list, qint64 channelId, QString imei, hub::ApiVideoHistoryVo segment);

    QString imei() const { return m_imei; }
    QVariantMap segmentJson() const;

    /// The dialog's answer: only true creates the upload task. The request is then spent.
    Q_INVOKABLE void finish(const QVariant &result);

private:
    QPointer<ReplayListModel> m_list;
    qint64 m_channelId;
    QString m_imei;
    hub::ApiVideoHistoryVo m_segment;
};

/// The segment list of one channel's selected day: its state, the rows in the chosen order, the
/// chosen segment, and the upload requests of its rows. The order starts newest first and stays
/// while the list lives, whatever day or channel it shows.
class ReplayListModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(tolvex::replay::ReplayChannel channel READ channel WRITE setChannel NOTIFY inputChanged)
    /// "loading", "error", "empty" or "data".
    Q_PROPERTY(QString phase READ phase NOTIFY phaseChanged)
    /// "Error: " and the failure, in the error phase.
    Q_PROPERTY(QString errorText READ errorText NOTIFY phaseChanged)
    Q_PROPERTY(bool descending READ descending NOTIFY sortChanged)
    Q_PROPERTY(tolvex::replay::ReplaySegmentRows *rows READ rows CONSTANT)

public:
    explicit ReplayListModel(QObject *parent = nullptr);
    ~ReplayListModel() override;

    ReplayChannel channel() const { return {m_key}; }
    void setChannel(const ReplayChannel &channel);
    QString phase() const { return m_phase; }
    QString errorText() const;
    bool descending() const { return m_sort == ReplaySort::descending; }
    ReplaySegmentRows *rows() { return &m_rows; }

    Q_INVOKABLE void toggleSort();
    /// Makes row's segment the channel's chosen one.
    Q_INVOKABLE void select(int row);
    /// An upload request for row's segment, owned by this list; null for no such row.
    Q_INVOKABLE tolvex::replay::ReplayUploadRequest *uploadRequest(int row);

    /// Creates the upload task of segment on channelId of imei; a segment without a size fails
    /// in the upload controller, which reports it.
    void createUpload(qint64 channelId, const QString &imei, const hub::ApiVideoHistoryVo &segment);

signals:
    void inputChanged();
    void phaseChanged();
    void sortChanged();

protected:
    void setUp() override;

private:
    /// Watches the list and the chosen segment of the channel now set.
    void follow();
    void show(const state::AsyncValue<ReplaySegments> &segments);
    void setPhase(QString phase, std::exception_ptr error = {});

    std::optional<ReplayListKey> m_key;
    ReplaySort m_sort = ReplaySort::descending;
    ReplaySegmentRows m_rows;
    std::vector<state::Subscription> m_subscriptions;
    QString m_phase = QStringLiteral("loading");
    // Worded when read, so that the text follows a language switch.
    std::exception_ptr m_error;
};

} // namespace tolvex::replay
