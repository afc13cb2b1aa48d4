#pragma once

#include "core/constant/localization/locale_id.h"

#include <QList>
#include <QString>

#include <optional>

namespace tolvex::settings {

/// US English: the locale of a stored value that names no supported locale.
LocaleId defaultLocale();

/// The locales the application shows: US English, Turkish, Simplified Chinese, in this order.
QList<LocaleId> supportedLocales();

/// The supported locale that follows platform: the same language, script and country; else the
/// same language and script; else language and country; else language; else country; else the
/// first supported locale.
LocaleId resolveLocale(const LocaleId &platform, const QList<LocaleId> &supported);

/// The supported locale whose tag ("en_US", "tr", "zh_CN") equals stored exactly, or none;
/// writes the "savedLocale" and "confirmedSavedLocale" debug lines.
std::optional<LocaleId> confirmedSavedLocale(const QString &stored, const QList<LocaleId> &supported);

/// locale's name in its own language ("Türkçe"), for the supported locales; empty otherwise.
QString nativeName(const LocaleId &locale);

/// locale's name in the display language (a language code such as "tr"), or empty text when
/// none is known.
QString localizedName(const LocaleId &locale, const QString &displayLanguage);

/// text with its first character in upper case.
QString capitalized(const QString &text);

} // namespace tolvex::settings
