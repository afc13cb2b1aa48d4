/*
 * Keeps the display awake by asking the desktop's screen saver service for an inhibition and
 * giving its cookie back later. setAwake() records what is wanted and sends a call only when none
 * is awaiting its answer; otherwise the answer's handler compares the wish with the result. Both
 * sides work on one shared Inhibition, which outlives the inhibitor for as long as a call is
 * pending.
 */
#include "features/replay/application/screen_saver_inhibitor.h"

#include "features/replay/application/replay_logging.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace tolvex::replay {

namespace {

const QString kService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString kInterface = QStringLiteral("org.freedesktop.ScreenSaver");

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QDBusConnection connection, QString applicationName, QString reason,
                                           QObject *parent)
    : QObject(parent)
    , m_inhibition(std::make_shared<Inhibition>(Inhibition{.connection = std::move(connection)}))
    , m_applicationName(std::move(applicationName))
    , m_reason(std::move(reason))
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // A call under way lifts its inhibition when the cookie comes.
    setAwake(false);
}

void ScreenSaverInhibitor::setAwake(bool awake)
{
    // If true is followed by false before the answer, only wanted changes, and a cookie 7 that
    // then arrives is lifted at once. If true is set again before the answer, cookie 7 is kept and
    // no second call is sent.
    Inhibition &inhibition = *m_inhibition;
    if (awake == inhibition.wanted)
        return;
    inhibition.wanted = awake;
    // A call under way settles the state when its answer comes.
    if (inhibition.pending)
        return;
    // The exchange empties the cookie as it is handed over, so one inhibition is lifted once.
    // Without a cookie there is nothing to send.
    if (awake)
        inhibit();
    else if (inhibition.cookie)
        uninhibit(inhibition.connection, *std::exchange(inhibition.cookie, std::nullopt));
}

void ScreenSaverInhibitor::inhibit()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << m_applicationName << m_reason;
    m_inhibition->pending = true;
    // The application holds the watcher: the answer may come after the inhibitor is gone, or
    // never, when the run ends first.
    auto *watcher = new QDBusPendingCallWatcher(m_inhibition->connection.asyncCall(call), QCoreApplication::instance());
    // The handler captures the shared state and not this, which is why uninhibit() is static and
    // takes the connection as a parameter.
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [inhibition = m_inhibition](QDBusPendingCallWatcher *finished) {
                         // Deleted later because the watcher is still emitting the signal that
                         // runs this handler.
                         finished->deleteLater();
                         inhibition->pending = false;
                         const QDBusPendingReply<uint> reply = *finished;
                         // A failed call leaves no cookie, so a later setAwake(false) sends
                         // nothing.
                         if (reply.isError()) {
                             qCDebug(lcReplay) << "ScreenSaverInhibitor: no inhibition:" << reply.error().message();
                             return;
                         }
                         if (inhibition->wanted)
                             inhibition->cookie = reply.value();
                         else
                             uninhibit(inhibition->connection, reply.value());
                     });
}

std::unique_ptr<DisplayAwake> createPlatformDisplayAwake()
{
    return std::make_unique<ScreenSaverInhibitor>(QDBusConnection::sessionBus(), QCoreApplication::applicationName(),
                                                  QStringLiteral("Playing a recording"));
}

void ScreenSaverInhibitor::uninhibit(const QDBusConnection &connection, uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // The answer carries nothing to wait for.
    connection.send(call);
}

} // namespace tolvex::replay
