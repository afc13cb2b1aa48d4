/*
 * Keeps the texts of one time card and works them out again when the time, the user's zone, the
 * chosen form or the language changes, and on each tick of the shared timer. Every such path ends
 * in update(), which signals only if the new texts differ from the kept ones. textsFor() does the
 * computing from its arguments and the current localization, without touching the model.
 */
#include "stat_time_card_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/intl.h"
#include "core/constant/localization/language_follow.h"
#include "core/utils/display_text.h"
#include "core/utils/format.h"
#include "features/profile/application/user_settings_provider.h"
#include "second_tick.h"

#include <QTimer>

namespace tolvex::devices {

StatTimeCardModel::StatTimeCardModel(QObject *parent) : state::ViewModel(parent) { }

void StatTimeCardModel::setTime(const QString &time)
{
    if (m_time == time)
        return;
    m_time = time;
    emit timeChanged();
    update();
}

void StatTimeCardModel::setUp()
{
    watch(profile::userSettingsProvider,
        [this](const state::AsyncValue<std::optional<hub::ApiUserSetVo>> &settings) {
            // While the settings load or after they failed the card shows UTC.
            m_timeZone = settings.isData() && settings.value() ? settings.value()->timezone : std::nullopt;
            update();
        });
    connect(&secondTick(), &QTimer::timeout, this, &StatTimeCardModel::update);
    l10n::followLanguage(this, [this] { update(); });
}

void StatTimeCardModel::toggle()
{
    // A text that did not parse has no second form, so the tap leaves the stored choice alone.
    if (!m_texts.toggles)
        return;
    m_utcShown = !m_utcShown;
    update();
}

StatTimeTexts StatTimeCardModel::textsFor(const QString &time, const std::optional<QString> &timeZone,
    bool utcShown, const QDateTime &now)
{
    StatTimeTexts texts;
    QDateTime utc;
    try {
        utc = Format::parseApiStandard(time, true);
    } catch (const std::exception &) {
        texts.value = display_text::oneLine(time);
        return texts;
    }
    const S &s = *state::requireNonNull(S::current(), "the localization object");
    // An empty zone counts as none. With zone "Asia/Tokyo" and utcShown false the value is
    // converted and the unit is that name; with utcShown true, or no zone, both stay UTC.
    const bool zoned = timeZone && !timeZone->isEmpty();
    const bool local = zoned && !utcShown;
    texts.value = Format::abbrDatetime(local ? Format::applyTimezone(utc, timeZone) : utc, now);
    texts.unit = local ? *timeZone : QStringLiteral("UTC");
    // Worked out from the UTC time whichever form is shown, so a tap does not alter the phrase.
    texts.relative = Format::relativeTime(intl::defaultLocale(), utc.toLocalTime(), now);
    texts.toggles = true;
    texts.toolTip = utcShown ? s.deviceConvertToLocal(timeZone.value_or(QString())) : s.deviceConvertToUtc();
    return texts;
}

void StatTimeCardModel::update()
{
    // setTime() can run before the model has a container; the time is then only stored, for a
    // later update() to use.
    if (!container())
        return;
    StatTimeTexts texts = textsFor(m_time, m_timeZone, m_utcShown, QDateTime::currentDateTime());
    if (texts == m_texts)
        return;
    m_texts = std::move(texts);
    emit textsChanged();
}

} // namespace tolvex::devices
