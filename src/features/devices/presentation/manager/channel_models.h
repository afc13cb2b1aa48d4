#pragma once

#include "core/state/row_list_model.h"
#include "features/devices/domain/device_channel.h"
#include "features/devices/domain/live_key.h"
#include "features/devices/presentation/manager/row_view_model.h"

#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::devices {

/// One row of a device's channel list.
struct ChannelRow
{
    /// The channel number and its occurrence ("3#0"): a stored list may repeat a number, and
    /// each row keeps its own state.
    QString key;
    qint64 channelId = 0;
    QString name;

    bool operator==(const ChannelRow &) const = default;
};

/// A device's channel rows, updated in place by key.
class ChannelRowListModel : public state::RowListModel<ChannelRow>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("channel lists own their rows")

public:
    enum Role {
        KeyRole = Qt::UserRole + 1,
        ChannelIdRole,
        NameRole,
    };

    using RowListModel::RowListModel;
    void setChannels(const QList<DeviceChannel> &channels);
    QHash<int, QByteArray> roleNames() const override;

protected:
    QVariant roleData(const ChannelRow &row, int role) const override;
};

/// The channel list of an expanded device row: the device's channels as their holder has them.
class ChannelListModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loading READ loading NOTIFY stateChanged)
    Q_PROPERTY(bool failed READ failed NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    Q_PROPERTY(tolvex::devices::ChannelRowListModel *channels READ channels CONSTANT)

public:
    explicit ChannelListModel(QObject *parent = nullptr);

    bool loading() const { return m_loading; }
    bool failed() const { return m_failed; }
    int count() const { return m_count; }
    ChannelRowListModel *channels() { return &m_channels; }

signals:
    void stateChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void setState(bool loading, bool failed);

    bool m_loading = true;
    bool m_failed = false;
    int m_count = 0;
    ChannelRowListModel m_channels;
};

/// One channel row: whether its channel is live, globally selected and masked, and its actions.
class ChannelRowModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The channel's name, as the list has it: the live selection keeps the record.
    Q_PROPERTY(QString channelName READ channelName WRITE setChannelName NOTIFY channelNameChanged)
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)
    Q_PROPERTY(bool selected READ selected NOTIFY selectedChanged)
    /// The channel's stored mosaic has a cell set; false while it loads or after a failure.
    Q_PROPERTY(bool masked READ masked NOTIFY maskedChanged)

public:
    explicit ChannelRowModel(QObject *parent = nullptr);

    QString channelName() const { return m_channelName; }
    void setChannelName(const QString &name);
    bool live() const { return m_live; }
    bool selected() const { return m_selected; }
    bool masked() const { return m_masked; }

    /// Makes the channel the globally selected one.
    Q_INVOKABLE void select();
    /// Selects the channel, then takes it out of the live grid when it is in (returns false) or
    /// puts it in (returns true: the caller goes to the live section).
    Q_INVOKABLE bool toggleLive();

signals:
    void channelNameChanged();
    void liveChanged();
    void selectedChanged();
    void maskedChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void setLive(bool live);
    void setSelected(bool selected);
    void setMasked(bool masked);

    QString m_channelName;
    bool m_live = false;
    bool m_selected = false;
    bool m_masked = false;
};

/// The preview beside a channel row: the channel as the device's list has it and whether it is
/// live, so that only a live channel's player is shown (the grid cell's, never a second one).
class ChannelPreviewModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Stage stage READ stage NOTIFY channelChanged)
    Q_PROPERTY(QString channelName READ channelName NOTIFY channelChanged)
    Q_PROPERTY(bool live READ live NOTIFY liveChanged)

public:
    enum class Stage { Loading, Failed, Absent, Found };
    Q_ENUM(Stage)

    explicit ChannelPreviewModel(QObject *parent = nullptr);

    Stage stage() const { return m_stage; }
    QString channelName() const { return m_channel ? m_channel->name : QString(); }
    bool live() const { return m_live; }

    /// Makes the channel the globally selected one.
    Q_INVOKABLE void select();
    /// Selects the channel and puts it into the live grid (nothing changes when it is there);
    /// the caller goes to the live section.
    Q_INVOKABLE void watch();

signals:
    void channelChanged();
    void liveChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void setChannel(Stage stage, std::optional<DeviceChannel> channel);
    void setLive(bool live);

    Stage m_stage = Stage::Loading;
    std::optional<DeviceChannel> m_channel;
    bool m_live = false;
};

/// How many of a device's channels are in the live grid: a device row shows its badge only
/// while there are any.
class LiveChannelCountModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int liveCount READ liveCount NOTIFY liveCountChanged)

public:
    explicit LiveChannelCountModel(QObject *parent = nullptr);

    int liveCount() const { return m_liveCount; }

signals:
    void liveCountChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void setLiveCount(int count);

    int m_liveCount = 0;
};

/// The two cells of the live badge: the live count padded with zeros to the number of digits of
/// all the device's channels ("03" of "12"), and that number (0 until it is known).
class ChannelCountModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int liveCount READ liveCount WRITE setLiveCount NOTIFY countsChanged)
    Q_PROPERTY(QString liveText READ liveText NOTIFY countsChanged)
    Q_PROPERTY(QString totalText READ totalText NOTIFY countsChanged)

public:
    explicit ChannelCountModel(QObject *parent = nullptr);

    int liveCount() const { return m_liveCount; }
    void setLiveCount(int count);
    QString liveText() const;
    QString totalText() const { return QString::number(m_total); }

signals:
    void countsChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void setTotal(qsizetype total);

    int m_liveCount = 0;
    qsizetype m_total = 0;
};

/// Whether a device's channel list is open in the tree. The list of open devices outlives the
/// rows, so a row scrolled away and back, or built again, opens as it was.
class DeviceExpansionModel : public tolvex::devices::RowViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool expanded READ expanded NOTIFY expandedChanged)

public:
    explicit DeviceExpansionModel(QObject *parent = nullptr);

    bool expanded() const { return m_expanded; }
    /// Opens the channel list (tapping a row never closes it).
    Q_INVOKABLE void expand();
    /// Opens or closes it, as the expand control does.
    Q_INVOKABLE void setOpen(bool open);

signals:
    void expandedChanged();

protected:
    void bindRow() override;
    void clearRow() override;

private:
    void setExpanded(bool expanded);

    bool m_expanded = false;
};

/// The live count written with the total's number of digits: 3 of 12 is "03", 3 of 8 is "3".
QString paddedCount(qsizetype count, qsizetype total);

} // namespace tolvex::devices
