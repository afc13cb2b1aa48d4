#pragma once

#include "core/state/view_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex::dashboard {

/// The dashboard's header and panel: the title names the selected device, and the panel shows
/// while one is selected. The texts of the current language stay with the view.
class DashboardScreenModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The selected device's name; empty while its record loads, when it failed or has no name.
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    /// The selected customer, for the panel's device scope.
    Q_PROPERTY(QString customerId READ customerId NOTIFY changed)
    /// The selected device's IMEI; empty without one.
    Q_PROPERTY(QString imei READ imei NOTIFY changed)
    Q_PROPERTY(bool hasSelection READ hasSelection NOTIFY changed)

public:
    explicit DashboardScreenModel(QObject *parent = nullptr);
    ~DashboardScreenModel() override;

    QString deviceName() const { return m_deviceName; }
    QString customerId() const { return m_customerId; }
    QString imei() const { return m_imei; }
    bool hasSelection() const { return !m_imei.isEmpty(); }

signals:
    void changed();

protected:
    void setUp() override;

private:
    void rebind();
    void setDeviceName(const QString &name);

    QString m_customerId;
    QString m_imei;
    QString m_deviceName;
    state::Subscription m_customerWatch;
    state::Subscription m_deviceWatch;
};

} // namespace tolvex::dashboard
