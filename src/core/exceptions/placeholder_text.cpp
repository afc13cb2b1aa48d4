/*
 * Copies a pattern in one left-to-right scan and never rescans what it has inserted.
 */
#include "core/exceptions/placeholder_text.h"

namespace tolvex {

QString fillPlaceholders(QStringView pattern, const QStringList &arguments)
{
    QString text;
    text.reserve(pattern.size());
    qsizetype position = 0;
    while (position < pattern.size()) {
        const QChar character = pattern[position];
        qsizetype end = position + 1;
        int number = 0;
        if (character == u'%') {
            // At most two digits are read: %123 is argument 12 followed by a 3.
            while (end < pattern.size() && end < position + 3 && pattern[end] >= u'0' && pattern[end] <= u'9')
                number = number * 10 + pattern[end++].digitValue();
        }
        if (number >= 1 && number <= arguments.size()) {
            text += arguments[number - 1];
        } else {
            // Drops the digits read, so %12 with one argument stays %12.
            end = position + 1;
            text += character;
        }
        position = end;
    }
    return text;
}

} // namespace tolvex
