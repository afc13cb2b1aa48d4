/*
 * Reduces multi-line texts to a single line, either by joining the lines or by keeping the first.
 */
#include "core/utils/display_text.h"

#include <QRegularExpression>

namespace display_text {

QString oneLine(const QString &text)
{
    // \R matches "\r\n" as one break, so it becomes one space, not two.
    static const QRegularExpression breaks(QStringLiteral("\\R"));
    return QString(text).replace(breaks, QStringLiteral(" "));
}

QString firstLine(const QString &text, qsizetype maxLength)
{
    static const QRegularExpression breaks(QStringLiteral("\\R"));
    // Trimming first keeps leading blank lines from producing an empty result.
    QString line = text.trimmed().section(breaks, 0, 0);
    // The ellipsis takes one place: at a limit of 200, a longer line keeps 199 characters.
    if (line.size() > maxLength)
        line = line.left(maxLength - 1) + QChar(0x2026);
    return line;
}

} // namespace display_text
