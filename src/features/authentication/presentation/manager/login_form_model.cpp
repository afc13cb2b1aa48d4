/*
 * Connects the sign-in form to the session. performLogin checks the field texts and only starts
 * the sign-in; progress and outcome come back through the watch that setUp places on the session,
 * which drives the lock and the session error. Error texts are not stored but worded when read, so
 * errorsChanged is enough to refresh them after a check, a session change or a language switch.
 */
#include "features/authentication/presentation/manager/login_form_model.h"

#include "core/constant/localization/intl.h"
#include "core/exceptions/app_exception.h"
#include "core/window/window_fullscreen_manager.h"
#include "core/window/window_service.h"
#include "features/authentication/application/auth_controller.h"
#include "features/initialization/iot_hub_provider.h"

#include <QDesktopServices>
#include <QLoggingCategory>

namespace tolvex::auth {

namespace {

Q_LOGGING_CATEGORY(lcSignIn, "tolvex.auth.signin")

/// What a failed sign-in shows under the second field, in the current language: wrong
/// credentials by their details, any other failure by its text form.
QString sessionErrorText(std::exception_ptr failure)
{
    // Null means no session error, and std::rethrow_exception must not be given a null pointer.
    if (!failure)
        return {};
    try {
        std::rethrow_exception(failure);
    } catch (const UnauthorizedException &error) {
        return error.details().value_or(QString());
    } catch (...) {
        return state::errorText(failure);
    }
}

// Trims for the test only: a text of three spaces is blank, while " ab " passes and is sent with
// its spaces.
bool blank(const QString &text)
{
    return text.trimmed().isEmpty();
}

} // namespace

QUrl developerPageUrl(const QUrl &serviceBaseUrl)
{
    QUrl page;
    page.setScheme(QStringLiteral("https"));
    // Only the host is taken over, so a base address with port 8443 and path "/api" loses both.
    page.setHost(serviceBaseUrl.host());
    page.setPath(QStringLiteral("/developer"));
    return page;
}

LoginFormModel::LoginFormModel(QObject *parent)
    : ViewModel(parent)
{
    // The validation messages are written in the display language.
    connect(&intl::DefaultLocaleNotifier::instance(), &intl::DefaultLocaleNotifier::defaultLocaleSet, this,
            &LoginFormModel::errorsChanged);
}

void LoginFormModel::setUp()
{
    watch(authControllerProvider, [this](const AuthController::Session &session) {
        if (m_loading != session.isLoading()) {
            m_loading = session.isLoading();
            emit loadingChanged();
        }
        // Any state other than an error gives null, so the loading state of a new attempt clears
        // the message of the last one.
        const std::exception_ptr error = session.isError() ? session.error() : nullptr;
        // Exception pointers compare by exception object, not by text, so a second failure with
        // the same wording still counts as new and is logged again.
        if (m_sessionError != error) {
            m_sessionError = error;
            // The form shows a few lines of it: a refusal's text is the service's raw answer,
            // which may be a whole error page of a proxy on the way.
            if (error)
                qCWarning(lcSignIn).noquote() << "Sign-in failed:" << state::logText(error);
            emit errorsChanged();
        }
    });
}

void LoginFormModel::setMethod(Method method)
{
    if (m_method == method)
        return;
    m_method = method;
    emit methodChanged();
}

void LoginFormModel::setFirstText(const QString &text)
{
    if (m_firstText == text)
        return;
    m_firstText = text;
    emit firstTextChanged();
}

void LoginFormModel::setSecondText(const QString &text)
{
    if (m_secondText == text)
        return;
    m_secondText = text;
    emit secondTextChanged();
}

QString LoginFormModel::requiredText(bool invalid) const
{
    return invalid ? m_texts.authFieldRequired() : QString();
}

QString LoginFormModel::firstError() const
{
    return requiredText(m_firstInvalid);
}

QString LoginFormModel::secondError() const
{
    // A blank second field hides the session error without dropping it. It shows again if the next
    // check finds this field filled but the first one blank.
    return m_secondInvalid ? requiredText(true) : sessionErrorText(m_sessionError);
}

void LoginFormModel::performLogin()
{
    // The flag follows the watched session, so it also blocks sending while a recovery or sign-out
    // runs.
    if (m_loading)
        return;
    // Both fields are checked before returning, so both messages can show at once, and the signal
    // also clears messages that no longer apply.
    m_firstInvalid = blank(m_firstText);
    m_secondInvalid = blank(m_secondText);
    emit errorsChanged();
    if (m_firstInvalid || m_secondInvalid)
        return;
    AuthController &controller = notifier(authControllerProvider);
    if (m_method == Method::Password)
        controller.login(m_firstText, m_secondText);
    else
        controller.loginApiKey(m_firstText, m_secondText);
}

void LoginFormModel::toggleSecondTextShown()
{
    m_secondTextShown = !m_secondTextShown;
    emit secondTextShownChanged();
}

void LoginFormModel::openDeveloperPage()
{
    QDesktopServices::openUrl(developerPageUrl(read(initialization::hubEndpointProvider).baseUrl));
}

void LoginFormModel::maximizeWindow()
{
    // Null when no service was set or it has been destroyed; the call then does nothing.
    if (window::WindowService *service = window::WindowFullscreenManager::windowService())
        service->manager().maximize();
}

} // namespace tolvex::auth
