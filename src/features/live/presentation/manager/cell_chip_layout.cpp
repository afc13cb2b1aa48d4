#include "features/live/presentation/manager/cell_chip_layout.h"

#include <algorithm>

namespace tolvex::live {

namespace {

// Lower than this, a card holds its chips in one lower row.
constexpr double kLowestTwoRowCard = 112;
// Between two chips of a row, and between a chip row and the waiting view.
constexpr double kGap = 4;
// The narrowest a chip is shown at.
constexpr double kNarrowestChip = 24;
// Beside the device chip in a large card: the refresh button in the corner.
constexpr double kRefreshButtonRoom = 48;

} // namespace

void CellChipLayout::set(double &field, double value, Input input)
{
    if (field == value)
        return;
    field = value;
    if (input == Input::Card)
        emit cardChanged();
    if (input != Input::Channel)
        emit timerRoomChanged();
    emit channelRoomChanged();
}

bool CellChipLayout::compact() const
{
    return m_cardHeight < kLowestTwoRowCard;
}

double CellChipLayout::chipMargin() const
{
    return compact() ? 4 : 8;
}

double CellChipLayout::chipRowHeight() const
{
    return compact() ? 18 : 24;
}

double CellChipLayout::topInset() const
{
    return compact() ? chipMargin() : chipMargin() + chipRowHeight() + kGap;
}

double CellChipLayout::bottomInset() const
{
    return chipMargin() + chipRowHeight() + kGap;
}

double CellChipLayout::rowRoom() const
{
    return m_cardWidth - 2 * chipMargin();
}

double CellChipLayout::timerRoom() const
{
    return m_timerWidth > 0 ? m_timerWidth + kGap : 0;
}

double CellChipLayout::channelMaximumWidth() const
{
    return compact() ? std::min(m_cardWidth * 0.4, rowRoom() - timerRoom()) : m_cardWidth * 0.5;
}

bool CellChipLayout::channelShown() const
{
    return channelMaximumWidth() >= kNarrowestChip;
}

double CellChipLayout::deviceMaximumWidth() const
{
    const double beside = compact() ? (channelShown() ? m_channelWidth + kGap : 0) : kRefreshButtonRoom;
    return rowRoom() - timerRoom() - beside;
}

bool CellChipLayout::deviceShown() const
{
    return deviceMaximumWidth() >= kNarrowestChip;
}

} // namespace tolvex::live
