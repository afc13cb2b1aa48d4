/*
 * Turns the authentication session into a phase and plain strings for the views. setUp subscribes
 * to the session; its callback rewrites the phase and the three strings together, then emits the
 * one signal all properties share, so a reader finds them in agreement. initial() is worked out
 * from the stored name at each read.
 */
#include "signed_in_customer_model.h"

#include "features/authentication/application/auth_controller.h"

#include <QTextBoundaryFinder>

#include <initializer_list>

namespace tolvex::profile {

namespace {

using Phase = SignedInCustomerModel::Phase;

// A session that holds data but no customer is signed out; value() is reached only once loading
// and failure are ruled out.
Phase phaseOf(const auth::AuthController::Session &session)
{
    if (session.isLoading())
        return Phase::Loading;
    if (session.isError())
        return Phase::Failed;
    return session.value() ? Phase::SignedIn : Phase::SignedOut;
}

QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}

// An empty text counts as absent: "" followed by "Ann" gives "Ann".
QString firstNonEmpty(std::initializer_list<std::optional<QString>> texts)
{
    for (const std::optional<QString> &text : texts) {
        if (text && !text->isEmpty())
            return *text;
    }
    return {};
}

} // namespace

SignedInCustomerModel::SignedInCustomerModel(QObject *parent)
    : state::ViewModel(parent)
{
}

QString SignedInCustomerModel::initial() const
{
    // A whole user-perceived character, so that a surrogate pair or an accent is not cut.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, m_customerName);
    // An empty name has no next boundary and gives -1, hence the test for a positive end.
    const qsizetype end = graphemes.toNextBoundary();
    return end > 0 ? m_customerName.left(end) : QString();
}

void SignedInCustomerModel::logout()
{
    notifier(auth::authControllerProvider).logout();
}

void SignedInCustomerModel::setUp()
{
    watch(auth::authControllerProvider, [this](const auth::AuthController::Session &session) {
        m_phase = phaseOf(session);
        // Outside SignedIn no customer is taken, which empties all three strings.
        const std::optional<hub::ApiCustomerVo> customer =
            m_phase == Phase::SignedIn ? session.value() : std::nullopt;
        m_customerName = customer ? orEmpty(customer->customerName) : QString();
        m_contactMail = customer ? orEmpty(customer->contactMail) : QString();
        m_displayName = customer ? firstNonEmpty({customer->customerName, customer->contactName, customer->id}) : QString();
        emit changed();
    });
}

} // namespace tolvex::profile
