/*
 * Turns a whole-degree course into a compass name, a degree text and an icon angle, and signals
 * the name again when the language changes.
 */
#include "stat_direction_card_model.h"

#include "core/constant/localization/language_follow.h"
#include "core/utils/format.h"

namespace tolvex::devices {

StatDirectionCardModel::StatDirectionCardModel(QObject *parent) : QObject(parent)
{
    connect(this, &StatDirectionCardModel::courseChanged, this, &StatDirectionCardModel::textsChanged);
    l10n::followLanguage(this, [this] { emit textsChanged(); });
}

void StatDirectionCardModel::setCourse(int course)
{
    if (m_course == course)
        return;
    m_course = course;
    emit courseChanged();
}

QString StatDirectionCardModel::value() const
{
    return Format::toDirection(double(m_course));
}

QString StatDirectionCardModel::unit() const
{
    return QString::number(m_course) + QStringLiteral("°");
}

int StatDirectionCardModel::iconRotation() const
{
    // The remainder keeps its sign in C++: -90 % 360 is -90, and adding 360 gives 270, while 450
    // ends at 90.
    return int(((m_course % 360) + 360) % 360);
}

} // namespace tolvex::devices
