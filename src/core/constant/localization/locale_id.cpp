#include "core/constant/localization/locale_id.h"

LocaleId LocaleId::fromQLocale(const QLocale &locale)
{
    LocaleId id{QLocale::languageToCode(locale.language()), std::nullopt, std::nullopt};
    // The BCP 47 name carries a script subtag only when language and country do not imply it.
    const QStringList subtags = locale.bcp47Name().split(u'-');
    if (subtags.size() > 1 && subtags.at(1).size() == 4)
        id.scriptCode = QLocale::scriptToCode(locale.script());
    if (locale.territory() != QLocale::AnyTerritory)
        id.countryCode = QLocale::territoryToCode(locale.territory());
    return id;
}

QString LocaleId::toString() const
{
    QString text = languageCode;
    for (const auto &code : {scriptCode, countryCode}) {
        if (code && !code->isEmpty())
            text += u'_' + *code;
    }
    return text;
}
