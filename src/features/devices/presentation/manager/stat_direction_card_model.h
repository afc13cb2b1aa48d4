#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex::devices {

/// The direction card of the device card: the compass name of a course, the course in degrees
/// and the turn of its icon.
class StatDirectionCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The course in whole degrees.
    Q_PROPERTY(int course READ course WRITE setCourse NOTIFY courseChanged)
    Q_PROPERTY(QString value READ value NOTIFY textsChanged)
    Q_PROPERTY(QString unit READ unit NOTIFY courseChanged)
    /// Degrees the icon is turned by, clockwise.
    Q_PROPERTY(int iconRotation READ iconRotation NOTIFY courseChanged)

public:
    explicit StatDirectionCardModel(QObject *parent = nullptr);

    int course() const { return m_course; }
    void setCourse(int course);
    QString value() const;
    QString unit() const;
    int iconRotation() const;

signals:
    void courseChanged();
    void textsChanged();

private:
    int m_course = 0;
};

} // namespace tolvex::devices
