#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

namespace tolvex::devices {

/// The coordinates card of the device card: the position in the sexagesimal or the decimal
/// form, and the web map search for it. Which form is shown is this card's own: sexagesimal at
/// first, flipped by a tap, for as long as the card lives.
class StatCoordinatesCardModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double latitude READ latitude WRITE setLatitude NOTIFY positionChanged)
    Q_PROPERTY(double longitude READ longitude WRITE setLongitude NOTIFY positionChanged)
    Q_PROPERTY(QString value READ value NOTIFY textsChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY textsChanged)
    /// The public web map search for the position.
    Q_PROPERTY(QUrl mapSearchUrl READ mapSearchUrl NOTIFY positionChanged)

public:
    explicit StatCoordinatesCardModel(QObject *parent = nullptr);

    double latitude() const { return m_latitude; }
    void setLatitude(double latitude);
    double longitude() const { return m_longitude; }
    void setLongitude(double longitude);
    QString value() const;
    QString toolTip() const;
    QUrl mapSearchUrl() const;

    /// Flips between the sexagesimal and the decimal form.
    Q_INVOKABLE void toggle();
    /// Opens mapSearchUrl in the browser.
    Q_INVOKABLE void openMapSearch() const;

signals:
    void positionChanged();
    void textsChanged();

private:
    double m_latitude = 0;
    double m_longitude = 0;
    bool m_sexagesimalShown = true;
};

} // namespace tolvex::devices
