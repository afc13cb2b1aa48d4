#pragma once

#include "core/state/view_model.h"

#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex::profile {

/// The session as the views that show who is signed in see it: its phase and the signed-in
/// customer's name and contact mail. Also where those views sign out.
class SignedInCustomerModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(Phase phase READ phase NOTIFY changed)
    /// The customer's `customerName`, empty when absent.
    Q_PROPERTY(QString customerName READ customerName NOTIFY changed)
    /// The name to show for the customer: `customerName`, else the contact's name, else the id.
    Q_PROPERTY(QString displayName READ displayName NOTIFY changed)
    /// The first character of `customerName` as the reader sees it, empty when there is none.
    Q_PROPERTY(QString initial READ initial NOTIFY changed)
    /// The customer's `contactMail`, empty when absent.
    Q_PROPERTY(QString contactMail READ contactMail NOTIFY changed)
    Q_PROPERTY(bool hasContactMail READ hasContactMail NOTIFY changed)

public:
    enum class Phase {
        /// A recovery, sign-in or sign-out runs.
        Loading,
        SignedOut,
        SignedIn,
        /// The last recovery or sign-in failed.
        Failed,
    };
    Q_ENUM(Phase)

    explicit SignedInCustomerModel(QObject *parent = nullptr);

    Phase phase() const { return m_phase; }
    QString customerName() const { return m_customerName; }
    QString displayName() const { return m_displayName; }
    QString initial() const;
    QString contactMail() const { return m_contactMail; }
    bool hasContactMail() const { return !m_contactMail.isEmpty(); }

    /// Starts the sign-out; the router leaves for the sign-in screen once it has ended.
    Q_INVOKABLE void logout();

signals:
    void changed();

protected:
    void setUp() override;

private:
    Phase m_phase = Phase::Loading;
    QString m_customerName;
    QString m_displayName;
    QString m_contactMail;
};

} // namespace tolvex::profile
