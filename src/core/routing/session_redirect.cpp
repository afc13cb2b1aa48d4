/*
 * Picks the redirect target by testing the path and session state in a fixed order, where no value
 * means stay. Once the state has settled, the chains it produces end at the dashboard or the
 * sign-in screen, so the router does not run into its loop check.
 */
#include "core/routing/session_redirect.h"

#include <QDebug>

namespace tolvex::routing {

namespace {

const QString kDashboard = QStringLiteral("/dashboard");
const QString kLogin = QStringLiteral("/login");

QString flagText(bool flag)
{
    return flag ? QStringLiteral("true") : QStringLiteral("false");
}

QString targetText(const std::optional<QString> &target)
{
    return target.value_or(QStringLiteral("null"));
}

} // namespace

std::optional<QString> sessionRedirect(const QString &path, const state::AsyncValue<bool> &signedIn)
{
    if (path == QLatin1String("/locale"))
        return std::nullopt;
    qDebug().noquote() << "redirect 1 :" + path;
    if (signedIn.isLoading())
        return std::nullopt;
    // hasValue is tested first, so that value() is read only when a flag is there.
    const bool flag = signedIn.hasValue() && signedIn.value();
    qDebug().noquote() << "redirect 2 :" + flagText(flag) + u' ' + path;

    if (path == QLatin1String("/")) {
        // Tested before the flag: a failed state that keeps an earlier true flag goes from "/" to
        // "/login", and the next pass sends it on to "/dashboard".
        if (signedIn.isError())
            return kLogin;
        const QString target = flag ? kDashboard : kLogin;
        qDebug().noquote() << "redirect 3 :" + flagText(flag) + u' ' + target;
        return target;
    }
    if (path == kLogin || path == QLatin1String("/login/api-key")) {
        const std::optional<QString> target = flag ? std::optional(kDashboard) : std::nullopt;
        const char *line = path == kLogin ? "redirect 4.1 :" : "redirect 4.2 :";
        qDebug().noquote() << QLatin1String(line) + flagText(flag) + u' ' + targetText(target);
        return target;
    }
    const std::optional<QString> target = flag ? std::nullopt : std::optional(kLogin);
    qDebug().noquote() << "redirect 5 :" + flagText(flag) + u' ' + targetText(target);
    return target;
}

} // namespace tolvex::routing
