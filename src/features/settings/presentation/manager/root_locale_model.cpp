/*
 * Applies each locale state to the loaded texts and to Qt's default locale, then publishes its
 * name. Applying comes before the signal, so views that react to the name already find the new
 * texts.
 */
#include "features/settings/presentation/manager/root_locale_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "features/settings/application/app_locale.h"
#include "features/settings/domain/locale_resolution.h"

namespace tolvex::settings {

namespace {

void apply(const LocaleId &locale)
{
    // AppLocale loads the texts itself on a choice; this avoids loading them again, except when
    // none are loaded yet.
    if (!S::current() || intl::defaultLocale() != locale.toString())
        S::load(locale);
    QLocale::setDefault(QLocale(locale.toString()));
}

} // namespace

void RootLocaleModel::setUp()
{
    watch(appLocaleProvider, [this](const state::AsyncValue<LocaleId> &locale) {
        const QString name = locale.hasValue() ? locale.value().toString() : QString();
        apply(locale.hasValue() ? locale.value() : resolveLocale(read(systemLocaleProvider), supportedLocales()));
        // Without a locale the name stays empty even though the system's locale has been applied.
        if (m_localeName == name)
            return;
        m_localeName = name;
        emit localeNameChanged();
    });
}

} // namespace tolvex::settings
