#pragma once

#include <tolvex/startup_failure.h>

#include <QObject>

/// Reports a start-up that cannot go on in a message box, in the language the application would
/// speak, and on standard error. Its texts come from the application's catalogues compiled into
/// the host: the App library, which holds the localization object, may be the very thing missing.
class StartupFailureDialog final : public QObject, public tolvex::StartupFailureReporter
{
    Q_OBJECT
    Q_INTERFACES(tolvex::StartupFailureReporter)

public:
    using QObject::QObject;

    void report(const QString &reason) override;
};
