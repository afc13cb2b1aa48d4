#pragma once

#include "core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex::profile {

/// The signed-in user's settings as the account page shows them. A view that finds an earlier
/// fetch failed asks the service again, so that opening the settings anew retries.
class UserSettingsModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    /// The settings' `timezone`, empty when absent.
    Q_PROPERTY(QString timezone READ timezone NOTIFY changed)
    Q_PROPERTY(bool hasTimezone READ hasTimezone NOTIFY changed)
    /// The failure's text form while phase is Failed.
    Q_PROPERTY(QString errorText READ errorText NOTIFY changed)

public:
    enum class Phase {
        Loading,
        /// The service answered with settings.
        Settings,
        /// The service answered without settings.
        NoSettings,
        Failed,
    };
    Q_ENUM(Phase)

    explicit UserSettingsModel(QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    QString timezone() const { return m_timezone; }
    bool hasTimezone() const { return !m_timezone.isEmpty(); }
    QString errorText() const { return m_errorText; }

signals:
    void changed();

protected:
    void setUp() override;

private:
    Phase m_phase = Phase::Loading;
    QString m_timezone;
    QString m_errorText;
};

} // namespace tolvex::profile
