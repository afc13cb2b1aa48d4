#pragma once

#include <QObject>

class QSocketNotifier;

/// Makes SIGTERM and SIGINT (a desktop session ending, a service manager, Ctrl+C) a normal quit
/// of the application, as closing its window is: the event loop ends and everything the
/// application holds is closed on the way out. A signal handler may do almost nothing, so it
/// only writes to a socket pair that the event loop watches. One instance, made once the
/// application object exists; the default actions return when it is destroyed.
class QuitOnSignal final : public QObject
{
    Q_OBJECT

public:
    explicit QuitOnSignal(QObject *parent = nullptr);
    ~QuitOnSignal() override;

private:
    QSocketNotifier *m_notifier = nullptr;
};
