#pragma once

#include <QDir>
#include <QFile>
#include <QList>
#include <QString>

#include <optional>

#include <sys/types.h>

namespace tolvex::testing {

/// One line of /proc/<pid>/stat, read for the fields after the command name.
struct ProcessStat
{
    QString command;
    char state = 0;
    pid_t parent = 0;
};

inline std::optional<ProcessStat> processStat(pid_t pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The command is in parentheses and may hold blanks; the fields follow the last one.
    const qsizetype open = line.indexOf('(');
    const qsizetype close = line.lastIndexOf(')');
    if (open < 0 || close < open)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    if (fields.size() < 2)
        return std::nullopt;
    return ProcessStat {QString::fromUtf8(line.mid(open + 1, close - open - 1)), fields[0].at(0),
        static_cast<pid_t>(fields[1].toInt())};
}

/// The running children of parent whose command is command.
inline QList<pid_t> childProcesses(pid_t parent, const QString &command)
{
    QList<pid_t> result;
    for (const QString &name : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool number = false;
        const pid_t pid = name.toInt(&number);
        if (!number)
            continue;
        const auto stat = processStat(pid);
        if (stat && stat->parent == parent && stat->command == command && stat->state != 'Z')
            result.append(pid);
    }
    return result;
}

/// Whether pid still runs; an unreaped zombie has ended.
inline bool processRunning(pid_t pid)
{
    const auto stat = processStat(pid);
    return stat && stat->state != 'Z' && stat->state != 'X';
}

} // namespace tolvex::testing
