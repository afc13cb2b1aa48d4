#pragma once

#include "core/state/view_model.h"

#include <QDateTime>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace tolvex::devices {

/// What a time card shows for one service time text.
struct StatTimeTexts
{
    QString value;
    QString unit;
    /// The time from now, as a phrase; empty for a text that is not a service time.
    QString relative;
    QString toolTip;
    /// The text is a service time, so a tap can flip between the user's zone and UTC.
    bool toggles = false;

    bool operator==(const StatTimeTexts &) const = default;
};

/// One time card of the device card ("Report", "ACC Update"): the service time text shown in the
/// user's time zone or in UTC, with the time from now. Which of the two is shown is this card's
/// own: a tap flips it here only, and it lasts as long as the card.
class StatTimeCardModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    /// The service's time text ("yyyy-MM-dd HH:mm:ss", UTC).
    Q_PROPERTY(QString time READ time WRITE setTime NOTIFY timeChanged)
    Q_PROPERTY(bool utcShown READ utcShown NOTIFY textsChanged)
    Q_PROPERTY(QString value READ value NOTIFY textsChanged)
    Q_PROPERTY(QString unit READ unit NOTIFY textsChanged)
    Q_PROPERTY(QString relativeTime READ relativeTime NOTIFY textsChanged)
    Q_PROPERTY(QString toolTip READ toolTip NOTIFY textsChanged)
    Q_PROPERTY(bool toggles READ toggles NOTIFY textsChanged)

public:
    explicit StatTimeCardModel(QObject *parent = nullptr);

    QString time() const { return m_time; }
    void setTime(const QString &time);
    bool utcShown() const { return m_utcShown; }
    QString value() const { return m_texts.value; }
    QString unit() const { return m_texts.unit; }
    QString relativeTime() const { return m_texts.relative; }
    QString toolTip() const { return m_texts.toolTip; }
    bool toggles() const { return m_texts.toggles; }

    /// Flips between the user's zone and UTC.
    Q_INVOKABLE void toggle();

    /// The texts of time in timeZone (none or empty: UTC in both forms), `now` placing the
    /// relative phrase. A text in another form is shown as it came, without zone or toggle.
    static StatTimeTexts textsFor(const QString &time, const std::optional<QString> &timeZone,
        bool utcShown, const QDateTime &now);

signals:
    void timeChanged();
    void textsChanged();

protected:
    void setUp() override;

private:
    void update();

    QString m_time;
    std::optional<QString> m_timeZone;
    bool m_utcShown = false;
    StatTimeTexts m_texts;
};

} // namespace tolvex::devices
