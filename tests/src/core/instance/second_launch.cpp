// A launch of the guard in a process of its own: second_launch <socket path> [arguments...].
// Exits 0 when it handed its arguments over to a running instance, 1 when it became the
// running instance itself, 2 when the guard failed.
#include "core/instance/single_instance_guard.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2)
        return 2;
    tolvex::instance::SingleInstanceGuard guard(arguments.at(1));
    switch (guard.acquire(arguments.mid(2))) {
    case tolvex::instance::SingleInstanceGuard::Outcome::HandedOver:
        return 0;
    case tolvex::instance::SingleInstanceGuard::Outcome::Listening:
        return 1;
    case tolvex::instance::SingleInstanceGuard::Outcome::Failed:
        std::fprintf(stderr, "%s\n", qPrintable(guard.errorString()));
        return 2;
    }
    return 2;
}
