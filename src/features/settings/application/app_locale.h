#pragma once

#include "core/constant/localization/locale_id.h"
#include "core/state/notifier.h"
#include "core/state/provider.h"

#include <QString>

namespace tolvex::settings {

/// The preference key of the chosen locale: "auto" or the chosen locale's tag.
inline constexpr char kLocalePreferenceKey[] = "locale";
/// The stored value that follows the system's language.
inline constexpr char kAutoLocale[] = "auto";

/// The platform's current locale.
extern const state::Provider<LocaleId> systemLocaleProvider;

/// The locale the application shows, computed from the stored choice at first use and changed at
/// once by a choice.
class AppLocale : public state::Notifier<state::AsyncValue<LocaleId>>
{
public:
    state::AsyncValue<LocaleId> build(state::Ref &ref) override;

    /// Shows locale at once, then stores its tag; throws PreferenceStoreError when storing
    /// failed (locale stays in effect for the run).
    bool setAppLocale(const LocaleId &locale);
    /// Stores "auto", then shows the system's locale; throws PreferenceStoreError when storing
    /// failed (the locale stays as it was).
    bool setAutoLocale();

private:
    void show(const LocaleId &locale);
};

/// Whether the system's language is followed.
class IsAutoLocale : public state::Notifier<state::AsyncValue<bool>>
{
public:
    state::AsyncValue<bool> build(state::Ref &ref) override;
    /// Makes flag the state at once; stores nothing.
    void setIsAuto(bool flag);
};

extern const state::NotifierProvider<AppLocale> appLocaleProvider;
extern const state::NotifierProvider<IsAutoLocale> isAutoLocaleProvider;

} // namespace tolvex::settings
