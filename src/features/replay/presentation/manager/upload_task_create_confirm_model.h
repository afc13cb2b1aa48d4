#pragma once

#include "core/state/view_model.h"
#include "features/devices/domain/live_key.h"

#include <QVariant>

namespace tolvex::replay {

/// What the upload confirmation shows of a segment: the device and channel line, the times and
/// the duration and size. A missing IMEI, or a segment that does not decode or lacks its device
/// name, channel or readable times, shows an error and cannot be confirmed.
class UploadTaskCreateConfirmModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The route's `imei`.
    Q_PROPERTY(QString imei READ imei WRITE setImei NOTIFY inputChanged)
    /// The route's extra: the segment's JSON map.
    Q_PROPERTY(QVariant segment READ segment WRITE setSegment NOTIFY inputChanged)
    Q_PROPERTY(bool valid READ valid NOTIFY changed)
    /// "Error: ..." when not valid.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)
    /// Device name, " · ", channel name (empty while it loads or when unknown).
    Q_PROPERTY(QString deviceLine READ deviceLine NOTIFY changed)
    /// Date · start - end.
    Q_PROPERTY(QString timeLine READ timeLine NOTIFY changed)
    /// Duration · size.
    Q_PROPERTY(QString detailLine READ detailLine NOTIFY changed)

public:
    explicit UploadTaskCreateConfirmModel(QObject *parent = nullptr);

    QString imei() const { return m_imei; }
    void setImei(const QString &imei);
    QVariant segment() const { return m_segment; }
    void setSegment(const QVariant &segment);
    bool valid() const { return m_valid; }
    QString errorText() const { return m_errorText; }
    QString deviceLine() const { return m_deviceLine; }
    QString timeLine() const { return m_timeLine; }
    QString detailLine() const { return m_detailLine; }

signals:
    void inputChanged();
    void changed();

protected:
    void setUp() override;

private:
    void update();

    QString m_imei;
    QVariant m_segment;
    bool m_valid = false;
    QString m_errorText;
    QString m_deviceName;
    QString m_channelName;
    QString m_deviceLine;
    QString m_timeLine;
    QString m_detailLine;
    std::optional<devices::LiveKey> m_channelKey;
    state::Subscription m_channel;
};

} // namespace tolvex::replay
