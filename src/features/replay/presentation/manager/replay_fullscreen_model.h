#pragma once

#include "core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::replay {

/// The full-screen replay page's channel: the global device and channel selection, read once
/// when the page is set up (the card selects its channel before it opens the page), with the
/// channel's and the device's names.
class ReplayFullscreenModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// A device and channel are selected; the page shows nothing else without them.
    Q_PROPERTY(bool hasChannel READ hasChannel NOTIFY channelChanged)
    Q_PROPERTY(QString imei READ imei NOTIFY channelChanged)
    Q_PROPERTY(int channelId READ channelId NOTIFY channelChanged)
    /// The channel's name, or the unknown-channel text while it is unknown.
    Q_PROPERTY(QString channelName READ channelName NOTIFY namesChanged)
    /// The device's name, or its IMEI while the name is unknown.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY namesChanged)

public:
    explicit ReplayFullscreenModel(QObject *parent = nullptr);

    bool hasChannel() const { return m_channelId.has_value(); }
    QString imei() const { return m_imei; }
    int channelId() const { return int(m_channelId.value_or(0)); }
    QString channelName() const { return m_channelName; }
    QString deviceName() const { return m_deviceName.isEmpty() ? m_imei : m_deviceName; }

signals:
    void channelChanged();
    void namesChanged();

protected:
    void setUp() override;

private:
    QString m_imei;
    std::optional<qint64> m_channelId;
    QString m_channelName;
    QString m_deviceName;
};

} // namespace tolvex::replay
