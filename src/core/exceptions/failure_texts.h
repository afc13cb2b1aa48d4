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

/// A refused permission gives its description as title (empty without one) and its code, a
/// line break and tryAgainLater as message (tryAgainLater alone without a code); any other failure its text form as title and tryAgainLater as
/// message.
FailureTexts failureTexts(std::exception_ptr error, const QString &tryAgainLater);

} // namespace tolvex
