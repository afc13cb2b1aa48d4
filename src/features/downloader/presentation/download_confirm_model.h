#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace tolvex::downloader {

/// The texts of the download confirmation: the segment's day and times, and its duration and
/// size, from the upload record the route carries (its JSON map). A record without both times
/// shows "-" for them.
class DownloadConfirmModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The route's extra: the upload record as a JSON map.
    Q_PROPERTY(QVariant record READ record WRITE setRecord NOTIFY textsChanged)
    Q_PROPERTY(QString title READ title NOTIFY textsChanged)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY textsChanged)

public:
    using QObject::QObject;

    QVariant record() const { return m_record; }
    void setRecord(const QVariant &record);
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

signals:
    void textsChanged();

private:
    QVariant m_record;
    QString m_title;
    QString m_subtitle;
};

} // namespace tolvex::downloader
