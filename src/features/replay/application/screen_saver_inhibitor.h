#pragma once

#include "features/replay/application/display_awake.h"

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

namespace tolvex::replay {

/// DisplayAwake over the freedesktop screen saver service (org.freedesktop.ScreenSaver Inhibit
/// and UnInhibit) on a D-Bus connection. The calls never wait: an inhibition that is no longer
/// wanted when its cookie arrives is lifted at once. Without the service the display simply
/// stays under the desktop's rules.
class ScreenSaverInhibitor : public QObject, public DisplayAwake
{
    Q_OBJECT

public:
    ScreenSaverInhibitor(QDBusConnection connection, QString applicationName, QString reason,
                         QObject *parent = nullptr);
    /// Lifts an inhibition that is in place.
    ~ScreenSaverInhibitor() override;

    void setAwake(bool awake) override;

private:
    /// What a call under way needs when its answer comes, also after the inhibitor has gone.
    struct Inhibition
    {
        QDBusConnection connection;
        bool wanted = false;
        bool pending = false;
        std::optional<uint> cookie {};
    };
    void inhibit();
    static void uninhibit(const QDBusConnection &connection, uint cookie);

    std::shared_ptr<Inhibition> m_inhibition;
    QString m_applicationName;
    QString m_reason;
};

} // namespace tolvex::replay
