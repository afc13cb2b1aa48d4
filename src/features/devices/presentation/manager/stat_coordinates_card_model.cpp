/*
 * Shows one position as sexagesimal or decimal text and opens a web map search for it. The texts
 * are built on each read, so the model's task is to signal when they may differ: after a new
 * coordinate, a language change or a toggle.
 */
#include "stat_coordinates_card_model.h"

#include "core/constant/localization/generated/l10n.h"
#include "core/constant/localization/language_follow.h"
#include "core/state/errors.h"
#include "core/utils/format.h"
#include "features/devices/domain/coordinate_text.h"

#include <QDesktopServices>

namespace tolvex::devices {

namespace {

const S &texts()
{
    return *state::requireNonNull(S::current(), "the localization object");
}

} // namespace

StatCoordinatesCardModel::StatCoordinatesCardModel(QObject *parent) : QObject(parent)
{
    // Moving the position changes the text too, so the setters emit positionChanged alone and this
    // connection adds textsChanged.
    connect(this, &StatCoordinatesCardModel::positionChanged, this, &StatCoordinatesCardModel::textsChanged);
    l10n::followLanguage(this, [this] { emit textsChanged(); });
}

void StatCoordinatesCardModel::setLatitude(double latitude)
{
    if (m_latitude == latitude)
        return;
    m_latitude = latitude;
    emit positionChanged();
}

void StatCoordinatesCardModel::setLongitude(double longitude)
{
    if (m_longitude == longitude)
        return;
    m_longitude = longitude;
    emit positionChanged();
}

QString StatCoordinatesCardModel::value() const
{
    return m_sexagesimalShown ? sexagesimalText(m_latitude, m_longitude)
                              : Format::latlngToDecimal(m_latitude, m_longitude);
}

QString StatCoordinatesCardModel::toolTip() const
{
    // The tip names the form a tap leads to, not the one on show.
    return m_sexagesimalShown ? texts().deviceConvertToDecimal() : texts().deviceConvertToSexagesimal();
}

QUrl StatCoordinatesCardModel::mapSearchUrl() const
{
    return webMapSearchUrl(m_latitude, m_longitude);
}

void StatCoordinatesCardModel::toggle()
{
    m_sexagesimalShown = !m_sexagesimalShown;
    // The position stays the same, so mapSearchUrl needs no signal here.
    emit textsChanged();
}

void StatCoordinatesCardModel::openMapSearch() const
{
    QDesktopServices::openUrl(mapSearchUrl());
}

} // namespace tolvex::devices
