#pragma once

#include <QString>

/// Outside texts (names, addresses, service errors) made fit for the one place they are shown in.
namespace display_text {

/// The text on one line: every line break becomes a space.
QString oneLine(const QString &text);
/// The first line of a text, cut to at most maxLength characters with an ellipsis: a service
/// error may be a whole HTML page of a proxy.
QString firstLine(const QString &text, qsizetype maxLength = 200);

} // namespace display_text
