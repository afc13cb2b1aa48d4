#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// The text and roll direction of a sliding number label.
class SlidingNumber : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int value READ value WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY textChanged)
    Q_PROPERTY(int digits READ digits WRITE setDigits NOTIFY textChanged)
    /// The shown text: the value padded with leading zeros to digits, or "--" when disabled.
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    /// Whether the last change of value went up; true until the value first changes.
    Q_PROPERTY(bool increasing READ increasing NOTIFY valueChanged)

public:
    using QObject::QObject;

    int value() const { return m_value; }
    void setValue(int value);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    int digits() const { return m_digits; }
    void setDigits(int digits);
    QString text() const { return format(m_value, m_digits, m_enabled); }
    bool increasing() const { return m_increasing; }

    static QString format(int value, int digits, bool enabled);

signals:
    /// The value changed; the label rolls from previousText to text.
    void valueChanged();
    void textChanged();
    void rolled(const QString &previousText);

private:
    int m_value = 0;
    int m_digits = 0;
    bool m_enabled = true;
    bool m_increasing = true;
};

} // namespace tolvex
