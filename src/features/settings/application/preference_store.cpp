/*
 * Keeps preference texts in QSettings and turns its status codes into PreferenceStoreError. Each
 * call opens its own QSettings object and drops it on return, so the only state held between calls
 * is the file name.
 */
#include "features/settings/application/preference_store.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/state/container.h"

#include <QSettings>

#include <memory>

namespace tolvex::settings {

namespace {

std::unique_ptr<QSettings> open(const QString &fileName)
{
    // A QSettings made without arguments takes its location from the application's organization
    // and application names.
    return fileName.isEmpty() ? std::make_unique<QSettings>()
                              : std::make_unique<QSettings>(fileName, QSettings::IniFormat);
}

CatalogueText statusText(QSettings::Status status)
{
    // Called only for a status other than NoError; whatever is not an access error is reported as
    // unreadable.
    return CatalogueText(status == QSettings::AccessError ? MessageKey::settingsPreferencesInaccessible
                                                          : MessageKey::settingsPreferencesUnreadable);
}

} // namespace

SettingsPreferenceStore::SettingsPreferenceStore(QString fileName)
    : m_fileName(std::move(fileName))
{
}

std::optional<QString> SettingsPreferenceStore::text(const QString &key)
{
    const auto settings = open(m_fileName);
    if (settings->status() != QSettings::NoError)
        throw PreferenceStoreError(statusText(settings->status()));
    // Checked apart from the value, so that a missing key gives none while a stored empty text
    // comes back as empty text.
    if (!settings->contains(key))
        return std::nullopt;
    return settings->value(key).toString();
}

void SettingsPreferenceStore::setText(const QString &key, const QString &value)
{
    const auto settings = open(m_fileName);
    settings->setValue(key, value);
    // setValue() may only change the copy in memory. sync() forces the write now, so the status
    // read next covers it; without it a failed write could go unnoticed.
    settings->sync();
    if (settings->status() != QSettings::NoError)
        throw PreferenceStoreError(statusText(settings->status()));
}

const state::Provider<std::shared_ptr<PreferenceStore>> preferenceStoreProvider(
    [](state::Ref &) -> std::shared_ptr<PreferenceStore> { return std::make_shared<SettingsPreferenceStore>(); },
    state::ProviderOptions{.keepForRun = true});

} // namespace tolvex::settings
