#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex::replay {

/// Where the replay section puts its 16:9 player card and the segment column in the room under
/// its header. The column stands 368 wide beside the card while the card keeps the width its
/// control bar needs; in less room the column narrows first, and where even its narrowest
/// leaves the card too little, it moves below the card, which then leaves it room for its tools
/// and a few rows. The card is never drawn smaller than the room allows, so it always shows.
class ReplayScreenLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    /// The room under the header.
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY changed)
    Q_PROPERTY(double height READ height WRITE setHeight NOTIFY changed)
    /// A channel is selected: the segment column is shown.
    Q_PROPERTY(bool columnShown READ columnShown WRITE setColumnShown NOTIFY changed)
    /// The column lies below the card rather than beside it.
    Q_PROPERTY(bool columnBelow READ columnBelow NOTIFY changed)
    Q_PROPERTY(double columnWidth READ columnWidth NOTIFY changed)
    /// The column's top edge: under the header beside the card, under the card below it.
    Q_PROPERTY(double columnTop READ columnTop NOTIFY changed)
    /// The card's width (its height is 9/16 of it), centred in the room the column leaves.
    Q_PROPERTY(double cardWidth READ cardWidth NOTIFY changed)
    Q_PROPERTY(double cardX READ cardX NOTIFY changed)

public:
    /// The card's inset from the room's edges and from the column.
    static constexpr double kMargin = 16;
    /// The column's width wherever the card keeps its own beside it.
    static constexpr double kColumnWidth = 368;
    /// The column's tools in two lines over its rows, their times still readable.
    static constexpr double kNarrowestColumn = 280;
    /// Beside the column: a picture still seen well, under a control bar of two rows at most.
    static constexpr double kNarrowestCardBeside = 400;
    /// Below the card, the column's tools and three rows.
    static constexpr double kLowestColumnBelow = 176;

    using QObject::QObject;

    double width() const { return m_width; }
    void setWidth(double width) { set(m_width, width); }
    double height() const { return m_height; }
    void setHeight(double height) { set(m_height, height); }
    bool columnShown() const { return m_columnShown; }
    void setColumnShown(bool shown);

    bool columnBelow() const;
    double columnWidth() const;
    double columnTop() const;
    double cardWidth() const;
    double cardX() const;

signals:
    void changed();

private:
    void set(double &field, double value);
    /// The room left to the card: beside the column, or over it.
    double cardRoomWidth() const;
    double cardRoomHeight() const;

    double m_width = 0;
    double m_height = 0;
    bool m_columnShown = false;
};

} // namespace tolvex::replay
