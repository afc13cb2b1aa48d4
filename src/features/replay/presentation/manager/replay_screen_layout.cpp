/*
 * Works out card and column afresh on each read from the three stored inputs, starting from
 * columnBelow(), so that a single changed() signal serves all properties.
 */
#include "features/replay/presentation/manager/replay_screen_layout.h"

#include <algorithm>

namespace tolvex::replay {

void ReplayScreenLayout::set(double &field, double value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void ReplayScreenLayout::setColumnShown(bool shown)
{
    if (m_columnShown == shown)
        return;
    m_columnShown = shown;
    emit changed();
}

bool ReplayScreenLayout::columnBelow() const
{
    // With the column shown this holds for widths under 712: 711 - 32 - 400 is 279, less than 280.
    return m_columnShown && m_width - 2 * kMargin - kNarrowestCardBeside < kNarrowestColumn;
}

double ReplayScreenLayout::columnWidth() const
{
    if (!m_columnShown)
        return 0;
    if (columnBelow())
        return m_width;
    // Gives 280 at a width of 712, 318 at 750, and the full 368 from 800 on.
    return std::min(kColumnWidth, m_width - 2 * kMargin - kNarrowestCardBeside);
}

double ReplayScreenLayout::cardRoomWidth() const
{
    return columnBelow() ? m_width : m_width - columnWidth();
}

double ReplayScreenLayout::cardRoomHeight() const
{
    return columnBelow() ? m_height - kLowestColumnBelow : m_height;
}

double ReplayScreenLayout::cardWidth() const
{
    // The floor of 0 covers a room not yet sized, where both terms are negative.
    return std::max(0.0, std::min(cardRoomWidth() - 2 * kMargin, (cardRoomHeight() - 2 * kMargin) * 16 / 9));
}

double ReplayScreenLayout::cardX() const
{
    return (cardRoomWidth() - cardWidth()) / 2;
}

// In a 700 by 700 room the card is 668 wide, so the column starts at 16 + 375.75 + 8 = 399.75.
double ReplayScreenLayout::columnTop() const
{
    // Below, the column's tools keep their own top padding under the card's margin.
    return columnBelow() ? kMargin + cardWidth() * 9 / 16 + kMargin / 2 : 0;
}

} // namespace tolvex::replay
