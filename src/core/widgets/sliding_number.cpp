/*
 * Formats a number for a rolling label and announces each value change together with the text it
 * replaces.
 */
#include "core/widgets/sliding_number.h"

namespace tolvex {

void SlidingNumber::setValue(int value)
{
    if (value == m_value)
        return;
    // Text and direction both depend on the old value, so they are taken before it is overwritten.
    const QString previous = text();
    m_increasing = m_value < value;
    m_value = value;
    emit valueChanged();
    emit textChanged();
    emit rolled(previous);
}

void SlidingNumber::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit textChanged();
}

void SlidingNumber::setDigits(int digits)
{
    if (digits == m_digits)
        return;
    m_digits = digits;
    emit textChanged();
}

QString SlidingNumber::format(int value, int digits, bool enabled)
{
    if (!enabled)
        return QStringLiteral("--");
    const QString number = QString::number(value);
    // The sign stays outside the padding: -5 with 3 digits gives "-005". Widening to 64 bits lets
    // the lowest int be negated without overflow.
    if (value < 0)
        return QLatin1Char('-') + QString::number(-qint64(value)).rightJustified(digits, QLatin1Char('0'));
    return number.rightJustified(digits, QLatin1Char('0'));
}

} // namespace tolvex
