/*
 * One constant table ties every status but unknown to its name and service code; both lookups and
 * the display text read it, so a new status needs an enumerator and a row here.
 */
#include "features/live/domain/device_permission_status.h"

#include <array>

namespace tolvex::live {

namespace {

struct Entry
{
    DevicePermissionStatus status;
    const char *name;
    qint64 code;
};

// The service's refusal codes; 1 is its generic failure and no device status.
constexpr std::array kStatuses{
    Entry{DevicePermissionStatus::deviceOffline, "deviceOffline", 2001},
    Entry{DevicePermissionStatus::commandExecutionFailure, "commandExecutionFailure", 2002},
    Entry{DevicePermissionStatus::unauthorizedInvalid, "unauthorizedInvalid", 2003},
    Entry{DevicePermissionStatus::unauthorized, "unauthorized", 2004},
    Entry{DevicePermissionStatus::trafficOverLimit, "trafficOverLimit", 2005},
    Entry{DevicePermissionStatus::waitingStreaming, "waitingStreaming", 2006},
    Entry{DevicePermissionStatus::channelIsBusy, "channelIsBusy", 2007},
    Entry{DevicePermissionStatus::demoAccountCannotDelete, "demoAccountCannotDelete", 2008},
    Entry{DevicePermissionStatus::mainAccountCannotDelete, "mainAccountCannotDelete", 2009},
};

// Null means unknown, the one enumerator without a row; callers turn it into no code or the word
// "unknown".
const Entry *entryOf(DevicePermissionStatus status)
{
    for (const Entry &entry : kStatuses) {
        if (entry.status == status)
            return &entry;
    }
    return nullptr;
}

} // namespace

std::optional<qint64> codeOf(DevicePermissionStatus status)
{
    const Entry *entry = entryOf(status);
    return entry ? std::optional(entry->code) : std::nullopt;
}

DevicePermissionStatus devicePermissionStatusFromCode(std::optional<qint64> code)
{
    // An absent code equals no row's code, so it ends as unknown, just like an unlisted one such
    // as 1.
    for (const Entry &entry : kStatuses) {
        if (code == entry.code)
            return entry.status;
    }
    return DevicePermissionStatus::unknown;
}

QString friendlyDescription(DevicePermissionStatus status)
{
    const Entry *entry = entryOf(status);
    const QString name = entry ? QString::fromLatin1(entry->name) : QStringLiteral("unknown");
    // Words begin at capitals; all in lower case but the very first letter.
    QString text;
    // "deviceOffline" becomes "device offline": the space goes in before the capital is lowered,
    // and the empty check keeps a leading capital from starting the text with one.
    for (const QChar letter : name) {
        if (letter.isUpper() && !text.isEmpty())
            text += QLatin1Char(' ');
        text += letter.toLower();
    }
    // Needs a non-empty text, which every name in the table and the fallback give.
    text[0] = text[0].toUpper();
    return text;
}

} // namespace tolvex::live
