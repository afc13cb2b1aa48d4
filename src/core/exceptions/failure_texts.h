#pragma once

#include <QString>

#include <exception>

namespace tolvex {

/// The two lines by which a failure view explains a failure to the operator.
struct FailureTexts
{
    QString title;
    QString message;

    bool operator==(const FailureTexts &) const = default;
};

/// In the current language, so read where they are shown: a refused permission gives its
/// description as title (empty without one) and its code, a line break and "Please try again
/// later." as message (that text alone without a code); any other failure its text form as title
/// and "Please try again later." as message. No failure gives empty texts.
FailureTexts failureTexts(std::exception_ptr error);

} // namespace tolvex
