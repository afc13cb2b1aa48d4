#pragma once

#include "core/state/view_model.h"
#include "features/devices/domain/live_key.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::live {

/// The channel of a full-screen page: the global device and channel selection, read once when
/// the page is set up (the card selects its channel before it opens the page), with the
/// channel's and the device's names. The replay page uses it as it is; the live page adds its
/// timer and player.
class FullscreenChannelModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// A device and channel are selected; the page shows nothing else without them.
    Q_PROPERTY(bool hasChannel READ hasChannel NOTIFY channelChanged)
    Q_PROPERTY(QString imei READ imei NOTIFY channelChanged)
    Q_PROPERTY(int channelId READ channelId NOTIFY channelChanged)
    /// The channel's name, or the unknown-channel text while it is unknown or empty.
    Q_PROPERTY(QString channelName READ channelName NOTIFY namesChanged)
    /// The device's name, or its IMEI while the name is unknown.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY namesChanged)

public:
    explicit FullscreenChannelModel(QObject *parent = nullptr);

    bool hasChannel() const { return m_channelId.has_value(); }
    QString imei() const { return m_imei; }
    int channelId() const { return int(m_channelId.value_or(0)); }
    /// The channel's name, "Unknown Channel" in the current language while it has none.
    QString channelName() const;
    QString deviceName() const { return m_deviceName.isEmpty() ? m_imei : m_deviceName; }

signals:
    /// The selected channel was read (once, when the page is set up).
    void channelChanged();
    void namesChanged();

protected:
    void setUp() override;
    /// What a page watches besides the names, once a channel is selected.
    virtual void watchChannel() { }
    devices::LiveKey key() const { return {*m_channelId, m_imei}; }

private:
    QString m_imei;
    std::optional<qint64> m_channelId;
    // Empty while the channel has no name of its own.
    QString m_channelName;
    QString m_deviceName;
};

} // namespace tolvex::live
