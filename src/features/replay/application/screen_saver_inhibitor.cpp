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
    , m_connection(std::move(connection))
    , m_applicationName(std::move(applicationName))
    , m_reason(std::move(reason))
{
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    if (m_cookie)
        uninhibit(*m_cookie);
}

void ScreenSaverInhibitor::setAwake(bool awake)
{
    if (awake == m_wanted)
        return;
    m_wanted = awake;
    // A call under way settles the state when its answer comes.
    if (m_pending)
        return;
    if (awake)
        inhibit();
    else if (m_cookie)
        uninhibit(*std::exchange(m_cookie, std::nullopt));
}

void ScreenSaverInhibitor::inhibit()
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    call << m_applicationName << m_reason;
    m_pending = true;
    auto *watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher *finished) {
        finished->deleteLater();
        m_pending = false;
        const QDBusPendingReply<uint> reply = *finished;
        if (reply.isError()) {
            qCDebug(lcReplay) << "ScreenSaverInhibitor: no inhibition:" << reply.error().message();
            return;
        }
        if (m_wanted)
            m_cookie = reply.value();
        else
            uninhibit(reply.value());
    });
}

std::unique_ptr<DisplayAwake> createPlatformDisplayAwake()
{
    return std::make_unique<ScreenSaverInhibitor>(QDBusConnection::sessionBus(), QCoreApplication::applicationName(),
                                                  QStringLiteral("Playing a recording"));
}

void ScreenSaverInhibitor::uninhibit(uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    call << cookie;
    // The answer carries nothing; a release from the destructor cannot wait for it anyway.
    m_connection.send(call);
}

} // namespace tolvex::replay
