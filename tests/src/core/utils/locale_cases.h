#pragma once

#include "core/constant/localization/generated/l10n.h"

#include <gtest/gtest.h>

#include <QString>

/// The three languages of the application, as S::load takes them.
inline const LocaleId kEnglish{"en", std::nullopt, "US"};
inline const LocaleId kTurkish{"tr", std::nullopt, std::nullopt};
inline const LocaleId kChinese{"zh", std::nullopt, "CN"};

/// Loads the localization of `locale`, which also makes it the current locale name.
inline void loadLocale(const LocaleId &locale)
{
    ASSERT_NE(S::load(locale), nullptr);
}
