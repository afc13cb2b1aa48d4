#pragma once

#include "core/exceptions/text_exception.h"
#include "core/state/provider.h"

#include <QString>

#include <memory>
#include <optional>

namespace tolvex::settings {

/// The preference store could not be read or written.
class PreferenceStoreError : public LocalizedException
{
public:
    using LocalizedException::LocalizedException;
};

/// Texts kept by key across runs.
class PreferenceStore
{
public:
    virtual ~PreferenceStore() = default;
    /// The text under key, or none; throws PreferenceStoreError when the store cannot be read.
    virtual std::optional<QString> text(const QString &key) = 0;
    /// Writes value under key and waits until it is stored; throws PreferenceStoreError when it
    /// was not.
    virtual void setText(const QString &key, const QString &value) = 0;
};

/// The store in QSettings: the application's own settings, or the INI file at fileName.
class SettingsPreferenceStore final : public PreferenceStore
{
public:
    explicit SettingsPreferenceStore(QString fileName = {});
    std::optional<QString> text(const QString &key) override;
    void setText(const QString &key, const QString &value) override;

private:
    QString m_fileName;
};

/// The application's preference store, kept for the run.
extern const state::Provider<std::shared_ptr<PreferenceStore>> preferenceStoreProvider;

} // namespace tolvex::settings
