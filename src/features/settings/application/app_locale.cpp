/*
 * Works out which locale the application shows and whether that follows the system. Both notifiers
 * derive their state from the same stored preference, so "auto" or no entry means following the
 * system, and any other text is treated as a locale tag. A choice goes through AppLocale, which
 * writes the preference and replaces its own state; the flag in IsAutoLocale is set separately by
 * the caller. The two have to be changed together to agree.
 */
#include "features/settings/application/app_locale.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"
#include "features/settings/application/preference_store.h"
#include "features/settings/domain/locale_resolution.h"

#include <QDebug>

namespace tolvex::settings {

namespace {

bool followsSystem(const std::optional<QString> &stored)
{
    // A preference that was never written counts as "auto", so a first run follows the system. An
    // empty stored text does not: it is looked up as a tag.
    return !stored || *stored == QLatin1String(kAutoLocale);
}

} // namespace

const state::Provider<LocaleId> systemLocaleProvider([](state::Ref &) { return LocaleId::fromQLocale(QLocale::system()); });

const state::NotifierProvider<AppLocale> appLocaleProvider(state::ProviderOptions{.keepForRun = true});
const state::NotifierProvider<IsAutoLocale> isAutoLocaleProvider(state::ProviderOptions{.keepForRun = true});

state::AsyncValue<LocaleId> AppLocale::build(state::Ref &ref)
{
    try {
        const std::optional<QString> stored = ref.watch(preferenceStoreProvider)->text(QLatin1String(kLocalePreferenceKey));
        const LocaleId system = ref.read(systemLocaleProvider);
        qDebug().noquote() << "systemLocale: " + system.toString();
        LocaleId result;
        if (followsSystem(stored)) {
            result = resolveLocale(system, supportedLocales());
            qDebug().noquote() << "basicLocaleListResolutionResult: " + result.toString();
        } else {
            // With "tr" stored the result is Turkish; "de" names no supported locale, so it
            // becomes en_US. The stored text itself is left as it is.
            result = confirmedSavedLocale(*stored, supportedLocales()).value_or(defaultLocale());
        }
        qDebug().noquote() << "resultLocale: " + result.toString();
        return state::AsyncValue<LocaleId>::data(result);
    } catch (const PreferenceStoreError &) {
        // The failure becomes the state instead of leaving build(), and keeps the exception so
        // that views can word it later.
        return state::AsyncValue<LocaleId>::failure(std::current_exception());
    }
}

bool AppLocale::setAppLocale(const LocaleId &locale)
{
    qDebug().noquote() << "setAppLocale: " + locale.toString();
    // Showing comes first because setText() may throw: the chosen language then still applies for
    // this run.
    show(locale);
    ref().read(preferenceStoreProvider)->setText(QLatin1String(kLocalePreferenceKey), locale.toString());
    return true;
}

bool AppLocale::setAutoLocale()
{
    qDebug().noquote() << "setAutoLocale";
    // Storing comes first here, the reverse of setAppLocale(): a throw skips show(), so the locale
    // in use is untouched.
    ref().read(preferenceStoreProvider)->setText(QLatin1String(kLocalePreferenceKey), QLatin1String(kAutoLocale));
    show(resolveLocale(ref().read(systemLocaleProvider), supportedLocales()));
    return true;
}

void AppLocale::show(const LocaleId &locale)
{
    setState(state::AsyncValue<LocaleId>::data(locale));
    // Texts read outside views follow at once, before any view is rebuilt.
    S::load(locale);
}

state::AsyncValue<bool> IsAutoLocale::build(state::Ref &ref)
{
    try {
        return state::AsyncValue<bool>::data(followsSystem(ref.watch(preferenceStoreProvider)->text(QLatin1String(kLocalePreferenceKey))));
    } catch (const PreferenceStoreError &) {
        return state::AsyncValue<bool>::failure(std::current_exception());
    }
}

void IsAutoLocale::setIsAuto(bool flag)
{
    setState(state::AsyncValue<bool>::data(flag));
}

} // namespace tolvex::settings
