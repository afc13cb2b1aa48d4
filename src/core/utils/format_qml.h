#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

/// Format for views, which never format values themselves: `Format.of.relativeTime(time)`.
/// Reading `of` makes a binding follow changes of the UI language. Relative times and durations
/// are worded in the UI language; a helper's argument error becomes a script error.
class FormatQml : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Format)
    QML_SINGLETON
    /// This object; notifies when the UI language changes.
    Q_PROPERTY(FormatQml *of READ of NOTIFY changed)

public:
    explicit FormatQml(QObject *parent = nullptr);

    FormatQml *of() { return this; }

    Q_INVOKABLE QString apiStandard(const QDateTime &time) const;
    Q_INVOKABLE QDateTime parseApiStandard(const QString &text) const;
    Q_INVOKABLE QString abbrDatetime(const QDateTime &time) const;
    Q_INVOKABLE QDateTime applyTimezone(const QDateTime &time, const QString &timeZone) const;
    Q_INVOKABLE QString relativeTime(const QDateTime &time) const;
    Q_INVOKABLE QString latlngToDecimal(double latitude, double longitude) const;
    Q_INVOKABLE QString toDirection(double course) const;
    Q_INVOKABLE QString fileSizeFromMegaBytes(double megaBytes) const;
    /// `time` null or undefined gives the word for unknown.
    Q_INVOKABLE QString timeOnly(const QVariant &time) const;
    Q_INVOKABLE QString dateOnly(const QDateTime &time) const;
    Q_INVOKABLE QString durationLowerThanDay(double milliseconds) const;
    Q_INVOKABLE QString duration(double milliseconds) const;

signals:
    void changed();

private:
    template<class F>
    auto orScriptError(F format) const -> decltype(format());
};
