#pragma once

#include "core/state/view_model.h"
#include "localized_messages.h"

#include <QUrl>

namespace tolvex::auth {

/// The service's developer page: HTTPS on the host of the service's base address, path
/// "/developer".
QUrl developerPageUrl(const QUrl &serviceBaseUrl);

/// The sign-in form of both sign-in screens: the two field texts, the validation that runs
/// when the form is sent, the lock while a sign-in runs, and the error shown under the second
/// field (the field's own validation message, else the session's error: the details of wrong
/// credentials, else the failure's text form). A session error goes to the log whole, since the
/// form shows only its first lines.
class LoginFormModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// Which sign-in the form starts; set once, before the form is shown.
    Q_PROPERTY(Method method READ method WRITE setMethod NOTIFY methodChanged)
    /// The user name or API key, exactly as typed.
    Q_PROPERTY(QString firstText READ firstText WRITE setFirstText NOTIFY firstTextChanged)
    /// The password or API secret, exactly as typed.
    Q_PROPERTY(QString secondText READ secondText WRITE setSecondText NOTIFY secondTextChanged)
    /// The sign-in is under way: the fields and the actions are locked.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)
    /// The message under the first field, or empty text.
    Q_PROPERTY(QString firstError READ firstError NOTIFY errorsChanged)
    /// The message under the second field, or empty text.
    Q_PROPERTY(QString secondError READ secondError NOTIFY errorsChanged)
    /// The second field shows its text instead of hiding it.
    Q_PROPERTY(bool secondTextShown READ secondTextShown NOTIFY secondTextShownChanged)

public:
    enum class Method { Password, ApiKey };
    Q_ENUM(Method)

    explicit LoginFormModel(QObject *parent = nullptr);

    Method method() const { return m_method; }
    void setMethod(Method method);
    QString firstText() const { return m_firstText; }
    void setFirstText(const QString &text);
    QString secondText() const { return m_secondText; }
    void setSecondText(const QString &text);
    bool loading() const { return m_loading; }
    QString firstError() const;
    QString secondError() const;
    bool secondTextShown() const { return m_secondTextShown; }

    /// Validates both fields and, when both hold more than blanks and no sign-in runs, starts
    /// the sign-in with the texts as typed.
    Q_INVOKABLE void performLogin();
    /// Shows or hides the second field's text.
    Q_INVOKABLE void toggleSecondTextShown();
    /// Opens the service's developer page in the default browser; the outcome is not looked at.
    Q_INVOKABLE void openDeveloperPage();
    /// Maximizes the application window, when the window is reachable.
    Q_INVOKABLE void maximizeWindow();

signals:
    void methodChanged();
    void firstTextChanged();
    void secondTextChanged();
    void loadingChanged();
    void errorsChanged();
    void secondTextShownChanged();

protected:
    void setUp() override;

private:
    QString requiredText(bool invalid) const;

    LocalizedMessages m_texts;
    Method m_method = Method::Password;
    QString m_firstText;
    QString m_secondText;
    bool m_loading = false;
    bool m_firstInvalid = false;
    bool m_secondInvalid = false;
    // Worded when read, so that it follows a language switch.
    std::exception_ptr m_sessionError;
    bool m_secondTextShown = false;
};

} // namespace tolvex::auth
