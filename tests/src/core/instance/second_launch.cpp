// A launch of the guard in a process of its own: second_launch <socket path> [arguments...].
// Exits 0 when it handed its arguments over to a running instance and 2 when the guard failed.
// When it becomes the running instance it prints "listening", then every launch's arguments
// that it receives as one line (joined by blanks), and runs until it is killed.
#include "core/instance/single_instance_guard.h"

#include <QCoreApplication>

#include <cstdio>

namespace {

void printLine(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

} // namespace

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
        QObject::connect(&guard, &tolvex::instance::SingleInstanceGuard::secondInstanceLaunched,
            [](const QStringList &received) { printLine(received.join(u' ')); });
        printLine(QStringLiteral("listening"));
        return QCoreApplication::exec();
    case tolvex::instance::SingleInstanceGuard::Outcome::Failed:
        std::fprintf(stderr, "%s\n", qPrintable(guard.errorString()));
        return 2;
    }
    return 2;
}
