#pragma once

#include "core/state/view_model.h"

#include <QDate>
#include <QDateTime>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <algorithm>

namespace tolvex::replay {

/// The days the replay date picker offers: from the current instant less 365 days of 24 hours
/// to the current instant, as local dates.
struct ReplayDayRange
{
    QDate first;
    QDate last;

    QDate clamp(QDate day) const { return std::clamp(day, first, last); }
};

ReplayDayRange replayDayRange(const QDateTime &now);

/// How long after now the chip looks again whether today is still now's day: until the next
/// local midnight, but at most a minute. Timers count elapsed time, which stops while the
/// machine sleeps and ignores a change of the clock, so a single wait until midnight could end
/// hours late.
state::Duration untilTodayCheck(const QDateTime &now);

/// The replay day's chip and its picker: the chip's label and highlight (the day is not today,
/// which follows the date as it changes), the picker's range and initial day (the replay day,
/// kept within the range), and the day picked.
class ReplayDatePickerModel : public tolvex::state::ViewModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool highlighted READ highlighted NOTIFY changed)
    /// The locale the calendar names its months and weekdays in.
    Q_PROPERTY(QString localeName READ localeName NOTIFY changed)
    /// [year, month from 0, day] of the first, last and initial days, as the calendar views
    /// count them; set by open().
    Q_PROPERTY(QVariantList firstDay READ firstDay NOTIFY rangeChanged)
    Q_PROPERTY(QVariantList lastDay READ lastDay NOTIFY rangeChanged)
    Q_PROPERTY(QVariantList initialDay READ initialDay NOTIFY rangeChanged)

public:
    explicit ReplayDatePickerModel(QObject *parent = nullptr);

    QString label() const { return m_label; }
    bool highlighted() const { return m_highlighted; }
    QString localeName() const { return m_localeName; }
    QVariantList firstDay() const { return parts(m_range.first); }
    QVariantList lastDay() const { return parts(m_range.last); }
    QVariantList initialDay() const { return parts(m_initial); }

    /// Takes the range from the current instant, as the picker opens.
    Q_INVOKABLE void open();
    /// Makes the day (month from 0) the replay day, kept within the range.
    Q_INVOKABLE void pick(int year, int month, int day);

signals:
    void changed();
    void rangeChanged();

protected:
    void setUp() override;

private:
    static QVariantList parts(QDate day);
    QDateTime now();
    void update();
    void reword();
    void followToday();

    QDateTime m_day;
    QDate m_today;
    state::TimerHandle m_todayCheck;
    ReplayDayRange m_range;
    QDate m_initial;
    QString m_label;
    bool m_highlighted = false;
    QString m_localeName;
};

} // namespace tolvex::replay
