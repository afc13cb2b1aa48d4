#include "replay_date_picker_model.h"

#include "core/constant/localization/intl.h"
#include "core/utils/format.h"
#include "features/devices/application/wall_clock.h"
#include "features/replay/application/replay_segments.h"

namespace tolvex::replay {

ReplayDayRange replayDayRange(const QDateTime &now)
{
    constexpr qint64 kYear = 365LL * 24 * 60 * 60 * 1000;
    const QDateTime local = now.toLocalTime();
    return {local.addMSecs(-kYear).date(), local.date()};
}

state::Duration untilTodayCheck(const QDateTime &now)
{
    constexpr qint64 kMostMs = 60'000;
    const QDateTime local = now.toLocalTime();
    const qint64 untilMidnight = local.msecsTo(local.date().addDays(1).startOfDay());
    return state::Duration(std::clamp<qint64>(untilMidnight, 1, kMostMs));
}

ReplayDatePickerModel::ReplayDatePickerModel(QObject *parent)
    : state::ViewModel(parent)
{
}

void ReplayDatePickerModel::setUp()
{
    watch(replayDateControllerProvider, [this](const QDateTime &day) {
        m_day = day;
        update();
    });
    // The chip and the calendar follow a change of language while they show.
    connect(&intl::DefaultLocaleNotifier::instance(), &intl::DefaultLocaleNotifier::defaultLocaleSet, this,
            &ReplayDatePickerModel::reword, Qt::UniqueConnection);
}

QDateTime ReplayDatePickerModel::now()
{
    return QDateTime::fromMSecsSinceEpoch(read(devices::wallClockProvider)->epochMilliseconds());
}

void ReplayDatePickerModel::update()
{
    m_today = now().date();
    m_label = Format::dateOnly(m_day);
    m_highlighted = m_day.date() != m_today;
    m_localeName = intl::defaultLocale();
    emit changed();
    followToday();
}

void ReplayDatePickerModel::followToday()
{
    m_todayCheck = state::TimerHandle(container()->clock(), untilTodayCheck(now()), [this] {
        if (now().date() != m_today)
            update();
        else
            followToday();
    });
}

void ReplayDatePickerModel::reword()
{
    // The clock that update() reads is the container's; without one there is nothing shown.
    if (container())
        update();
}

void ReplayDatePickerModel::open()
{
    m_range = replayDayRange(now());
    // A day picked as the first one lies outside the range a day later.
    m_initial = m_range.clamp(m_day.date());
    update();
    emit rangeChanged();
}

void ReplayDatePickerModel::pick(int year, int month, int day)
{
    const QDate date(year, month + 1, day);
    if (!date.isValid() || !m_range.first.isValid())
        return;
    // Noon lies in no daylight-saving gap, so the day's date-time is always valid.
    notifier(replayDateControllerProvider).set(QDateTime(m_range.clamp(date), QTime(12, 0)));
}

QVariantList ReplayDatePickerModel::parts(QDate day)
{
    if (!day.isValid())
        return {};
    return {day.year(), day.month() - 1, day.day()};
}

} // namespace tolvex::replay
