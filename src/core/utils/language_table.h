#pragma once

#include <QString>

#include <initializer_list>

/// The entry whose `languageCode` is `languageCode`; the first entry, English, for a language
/// that has none of its own.
template<class Entry>
const Entry &entryForLanguage(const QString &languageCode, std::initializer_list<const Entry *> entries)
{
    for (const Entry *entry : entries) {
        if (languageCode == entry->languageCode) {
            return *entry;
        }
    }
    return **entries.begin();
}
