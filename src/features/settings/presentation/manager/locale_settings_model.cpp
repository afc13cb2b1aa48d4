/*
 * Turns the locale state and the follow-the-system flag into the cards of the language page, and
 * carries choices back. Both watched states end in update(), which rebuilds all rows and signals
 * once. Choices do not touch the rows themselves: they change the notifiers, whose new states come
 * back through the watches. Storing failures are caught in store() and kept as an exception until
 * the next choice that is stored.
 */
#include "features/settings/presentation/manager/locale_settings_model.h"

#include "core/constant/localization/intl.h"
#include "core/state/errors.h"
#include "features/settings/application/app_locale.h"
#include "features/settings/application/preference_store.h"
#include "features/settings/domain/locale_resolution.h"

namespace tolvex::settings {

void LocaleOptionListModel::setOptions(QList<LocaleOptionRow> rows)
{
    // The tag serves as the row's key; it differs between the supported locales.
    setRows(std::move(rows), [](const LocaleOptionRow &row) { return row.tag; });
}

QVariant LocaleOptionListModel::roleData(const LocaleOptionRow &row, int role) const
{
    switch (role) {
    case TagRole:
        return row.tag;
    case FlagCountryRole:
        return row.flagCountry;
    case TitleRole:
        return row.title;
    case SubtitleRole:
        return row.subtitle;
    case SelectedRole:
        return row.selected;
    }
    return {};
}

QHash<int, QByteArray> LocaleOptionListModel::roleNames() const
{
    return {{TagRole, "tag"}, {FlagCountryRole, "flagCountry"}, {TitleRole, "title"}, {SubtitleRole, "subtitle"}, {SelectedRole, "selected"}};
}

LocaleSettingsModel::LocaleSettingsModel(QObject *parent)
    : ViewModel(parent)
{
    // Subtitles are written in the display language.
    connect(&intl::DefaultLocaleNotifier::instance(), &intl::DefaultLocaleNotifier::defaultLocaleSet, this, [this] {
        // The error text is worded on each read, so views must be told to read it again although
        // the error is the same.
        update();
        if (m_saveError)
            emit saveErrorTextChanged();
    });
}

QString LocaleSettingsModel::saveErrorText() const
{
    return state::errorLabel(m_saveError);
}

void LocaleSettingsModel::setUp()
{
    watch(appLocaleProvider, [this](const state::AsyncValue<LocaleId> &locale) {
        m_locale = locale;
        update();
    });
    watch(isAutoLocaleProvider, [this](const state::AsyncValue<bool> &isAuto) {
        // A loading or failed state without a value leaves the last known flag in place, so the
        // selection does not jump.
        if (isAuto.hasValue())
            m_lastAuto = isAuto.value();
        update();
    });
}

void LocaleSettingsModel::update()
{
    // The language signal is connected in the constructor and can arrive before setUp() has
    // delivered a first locale.
    if (!m_locale)
        return;
    const state::AsyncValue<LocaleId> &locale = *m_locale;
    m_loading = locale.isLoading();
    m_errorText = locale.isError() ? m_texts.settingsErrorLoadingSettings(locale.errorText()) : QString();
    // Until the flag is known, the system card counts as selected.
    m_autoSelected = m_lastAuto.value_or(true);
    const std::optional<LocaleId> shown = locale.isData() ? std::optional(locale.value()) : std::nullopt;
    const QString displayLanguage = intl::shortLocale(intl::defaultLocale());
    QList<LocaleOptionRow> rows;
    // While the system is followed no locale card is selected, even the one whose language is
    // shown.
    for (const LocaleId &supported : supportedLocales()) {
        // A locale without a country uses its language code as the flag: "tr" gives "TR", while
        // en_US gives "US".
        rows.append({supported.toString(), supported.countryCode.value_or(supported.languageCode.toUpper()),
                     capitalized(nativeName(supported)), capitalized(localizedName(supported, displayLanguage)),
                     !m_autoSelected && shown == supported});
    }
    m_locales.setOptions(std::move(rows));
    emit stateChanged();
}

// Runs one choice on the locale notifier. Success clears an earlier error; only storing failures
// are caught, and other exceptions pass through.
template<class Action>
void LocaleSettingsModel::store(Action action)
{
    try {
        action(notifier(appLocaleProvider));
        setSaveError({});
    } catch (const PreferenceStoreError &) {
        setSaveError(std::current_exception());
    }
}

void LocaleSettingsModel::chooseSystem()
{
    if (m_autoSelected)
        return;
    notifier(isAutoLocaleProvider).setIsAuto(true);
    store([this](AppLocale &appLocale) {
        try {
            appLocale.setAutoLocale();
        } catch (const PreferenceStoreError &) {
            // The locale stayed as it was: so does the choice shown.
            notifier(isAutoLocaleProvider).setIsAuto(false);
            // Passed on so that store() records it as the save error.
            throw;
        }
    });
}

void LocaleSettingsModel::chooseLocale(int row)
{
    const QList<LocaleId> locales = supportedLocales();
    if (row < 0 || row >= locales.size())
        return;
    // With the system followed this is false even for the language on screen, so tapping Turkish
    // on a Turkish system still pins it.
    const bool selected = !m_autoSelected && m_locale && m_locale->isData() && m_locale->value() == locales[row];
    if (selected)
        return;
    // Not taken back when storing fails, unlike in chooseSystem(): setAppLocale() has already
    // shown the chosen locale by then.
    notifier(isAutoLocaleProvider).setIsAuto(false);
    store([&locales, row](AppLocale &appLocale) { appLocale.setAppLocale(locales[row]); });
}

void LocaleSettingsModel::setSaveError(std::exception_ptr error)
{
    // Exception pointers are equal only for the same exception object or when both are null, so
    // repeated successes emit nothing.
    if (m_saveError == error)
        return;
    m_saveError = std::move(error);
    emit saveErrorTextChanged();
}

} // namespace tolvex::settings
