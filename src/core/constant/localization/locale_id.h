#pragma once

#include <QLocale>
#include <QString>

#include <optional>

/// A locale as language, script and country codes, where script and country may be absent.
/// Unlike QLocale it keeps "tr" apart from "tr_TR", so locale names stay as the system writes
/// them.
struct LocaleId
{
    QString languageCode;
    std::optional<QString> scriptCode;
    std::optional<QString> countryCode;

    /// The codes that the platform reports for `locale` (a deprecated code by its successor);
    /// the script only when it is not implied by language and country.
    static LocaleId fromQLocale(const QLocale &locale);

    /// The language code, then "_" and the script code, then "_" and the country code, each only
    /// when present and not empty: "en_US", "tr", "zh_CN".
    QString toString() const;

    bool operator==(const LocaleId &other) const = default;
};
