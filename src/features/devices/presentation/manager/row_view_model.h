#pragma once

#include "core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <vector>

namespace tolvex::devices {

/// Base of the view models of one row of a list: a device row takes its IMEI, a channel row its
/// IMEI and channel number, as properties that the delegate binds, and watches the holders of
/// that device or channel. A delegate can be reused for another row, so when an input changes
/// the model drops its watches, empties itself and watches the new row's holders. Without its
/// inputs it stays empty and says so in the log: a row never falls back to some global device.
///
///     void DeviceRowModel::bindRow() {
///         watchRow(isGlobalDeviceSelectedProvider(imei()), [this](bool selected) { setSelected(selected); });
///     }
class RowViewModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ANONYMOUS
    /// The row's device.
    Q_PROPERTY(QString imei READ imei WRITE setImei NOTIFY imeiChanged)
    /// The customer whose device it is; only views naming a device outside a list need it.
    Q_PROPERTY(QString customerId READ customerId WRITE setCustomerId NOTIFY customerIdChanged)
    /// The row's channel number; only channel rows need it.
    Q_PROPERTY(int channelId READ channelIdOrZero WRITE setChannelId RESET resetChannelId NOTIFY channelIdChanged)

public:
    enum class Inputs {
        Device,
        Channel,
        /// A customer's device that may be absent (a panel of the current selection): without
        /// it the model stays empty, which is no programming error.
        CustomerDevice,
    };

    explicit RowViewModel(Inputs inputs, QObject *parent = nullptr);
    ~RowViewModel() override;

    QString imei() const { return m_imei; }
    void setImei(const QString &imei);
    QString customerId() const { return m_customerId; }
    void setCustomerId(const QString &customerId);
    std::optional<qint64> channelId() const { return m_channelId; }
    int channelIdOrZero() const { return int(m_channelId.value_or(0)); }
    void setChannelId(int channelId);
    void resetChannelId();
    /// Whether the row has the inputs it needs, so its holders are watched.
    bool isBound() const { return m_bound; }

signals:
    void imeiChanged();
    void customerIdChanged();
    void channelIdChanged();

protected:
    void setUp() final;
    /// Watches the holders of the current inputs through watchRow(); called with every input set.
    virtual void bindRow() = 0;
    /// Empties the row's own values; called before every rebinding.
    virtual void clearRow() = 0;

    /// Calls onValue with provider's value now and on every change until the inputs change.
    template<class P, class F>
    void watchRow(const P &provider, F onValue)
    {
        m_rowWatches.push_back(subscribe(provider, std::move(onValue)));
    }

private:
    void rebind();
    bool hasInputs() const;

    Inputs m_inputs;
    QString m_imei;
    QString m_customerId;
    std::optional<qint64> m_channelId;
    std::vector<state::Subscription> m_rowWatches;
    bool m_setUp = false;
    bool m_bound = false;
};

} // namespace tolvex::devices
