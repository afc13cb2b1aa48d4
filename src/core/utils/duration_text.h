#pragma once

#include <QString>

#include <chrono>

/// Durations as words in English, Turkish or Simplified Chinese: the count of each unit above
/// zero, largest unit first, fractions of a second dropped.
namespace duration_text {

enum class Style {
    /// Full words with the language's spacer, days as the largest unit: "9 days 1 hour".
    FullUpToDays,
    /// Short words after one blank, weeks as the largest unit: "1 w 2 d 1 h".
    ShortUpToWeeks,
};

/// `languageCode` is lower case; a language without words of its own gets English.
QString worded(const QString &languageCode, std::chrono::milliseconds duration, Style style);

} // namespace duration_text
