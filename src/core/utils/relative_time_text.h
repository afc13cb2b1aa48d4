#pragma once

#include <QString>

#include <chrono>

/// The wording of a time difference in English, Turkish or Simplified Chinese, before sentence
/// case: "in 3 hours", "yesterday", "3 gün önce", "3天前".
namespace relative_time_text {

/// `difference` is the time minus now; negative means past. The largest unit (year, month of 30
/// days, week, day, hour, minute, second) with a whole count of at least 1 is worded; below one
/// second it is "now". `languageCode` is lower case; a language without a wording gets English.
QString worded(const QString &languageCode, std::chrono::milliseconds difference);

} // namespace relative_time_text
