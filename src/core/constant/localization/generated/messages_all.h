#pragma once

#include "core/constant/localization/message.h"
#include "core/constant/localization/message_lookup.h"

#include <QString>
#include <QStringList>

/// The catalogues compiled into the program and their process-wide registration.
namespace l10n {

/// Names of the catalogues that `initializeMessages` accepts: "en_US", "tr", "zh_CN".
QStringList catalogueNames();

/// Registers the catalogue that `localeName` matches among `catalogueNames`; false, changing
/// nothing, when it matches none. Completes at once.
bool initializeMessages(const QString &localeName);

/// The catalogue whose name `localeName` matches, or none.
const MessageLookup *findGeneratedMessagesFor(const QString &localeName);

/// The catalogue named exactly `localeName` (case-sensitive), made on its first request; none for
/// any other name.
const MessageLookup *findExact(const QString &localeName);

bool messagesExistFor(const QString &localeName);

/// `key` in the current locale, else `englishText`.
QString localizedText(QStringView key, QStringView englishText);

/// `key` in the current locale applied to `arguments`, else `english` applied to them.
QString localizedMessage(QStringView key, const Message &english, const MessageArguments &arguments);

} // namespace l10n
