#pragma once

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

/// The process-wide locale name that every message lookup reads, and the forms and matching of
/// locale names ("en-us", "en_US", "en", ...). Used on the UI thread only.
namespace intl {

/// The current locale name. When it was never set, "en_US" is taken and stored.
QString defaultLocale();

/// Sets the current locale name; every text looked up afterwards follows it.
void setDefaultLocale(const QString &localeName);

/// Emits `defaultLocaleSet` after every `setDefaultLocale`, also when the name stays the same: a
/// catalogue registered meanwhile can change what the same name answers.
class DefaultLocaleNotifier : public QObject
{
    Q_OBJECT

public:
    static DefaultLocaleNotifier &instance();

signals:
    void defaultLocaleSet();
};

/// "C" gives "en_ISO"; "en-us" gives "en_US"; a name of at most 4 characters or without separator
/// stays as it is; the part after the separator is upper-cased when shorter than 4 characters.
QString canonicalizedLocale(const QString &localeName);

/// The language part, lower-cased: "zh_CN" gives "zh", "invalid" gives "in".
QString shortLocale(const QString &localeName);

/// The other code of a language that has two ("iw"/"he", "fil"/"tl", "id"/"in", "no"/"nb").
QString swappedLocale(const QString &localeName);

/// The first of the name, its canonical form, its short form, the name swapped, the short form
/// swapped and the canonical form swapped that `isAvailable` accepts; none when it accepts none.
std::optional<QString> verifiedLocale(const QString &localeName,
                                      const std::function<bool(const QString &)> &isAvailable);

} // namespace intl
