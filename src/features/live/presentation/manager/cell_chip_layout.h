#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace tolvex::live {

/// Where a live cell's chips go and how wide each may be, and what the waiting views keep clear
/// of them. A card too low for a row of chips along the top and another along the bottom, with
/// the waiting view between them, holds them all in one lower row along the bottom. A row's
/// width goes to the timer first, then the channel, then the device; a chip left too little
/// room is not shown.
class CellChipLayout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    // Each property is announced only by a change of what it is computed from, so that a chip
    // whose width feeds the layout never has its own binding run again by that width.
    Q_PROPERTY(double cardWidth READ cardWidth WRITE setCardWidth NOTIFY cardChanged)
    Q_PROPERTY(double cardHeight READ cardHeight WRITE setCardHeight NOTIFY cardChanged)
    /// The timer chip's width, 0 while it is not shown.
    Q_PROPERTY(double timerWidth READ timerWidth WRITE setTimerWidth NOTIFY timerRoomChanged)
    /// The channel chip's width as laid out.
    Q_PROPERTY(double channelWidth READ channelWidth WRITE setChannelWidth NOTIFY channelRoomChanged)
    Q_PROPERTY(bool compact READ compact NOTIFY cardChanged)
    Q_PROPERTY(double chipMargin READ chipMargin NOTIFY cardChanged)
    /// Kept clear by the waiting views along the top and the bottom edge.
    Q_PROPERTY(double topInset READ topInset NOTIFY cardChanged)
    Q_PROPERTY(double bottomInset READ bottomInset NOTIFY cardChanged)
    Q_PROPERTY(double timerMaximumWidth READ rowRoom NOTIFY cardChanged)
    Q_PROPERTY(double channelMaximumWidth READ channelMaximumWidth NOTIFY timerRoomChanged)
    Q_PROPERTY(bool channelShown READ channelShown NOTIFY timerRoomChanged)
    Q_PROPERTY(double deviceMaximumWidth READ deviceMaximumWidth NOTIFY channelRoomChanged)
    Q_PROPERTY(bool deviceShown READ deviceShown NOTIFY channelRoomChanged)

public:
    using QObject::QObject;

    double cardWidth() const { return m_cardWidth; }
    void setCardWidth(double width) { set(m_cardWidth, width, Input::Card); }
    double cardHeight() const { return m_cardHeight; }
    void setCardHeight(double height) { set(m_cardHeight, height, Input::Card); }
    double timerWidth() const { return m_timerWidth; }
    void setTimerWidth(double width) { set(m_timerWidth, width, Input::Timer); }
    double channelWidth() const { return m_channelWidth; }
    void setChannelWidth(double width) { set(m_channelWidth, width, Input::Channel); }

    bool compact() const;
    double chipMargin() const;
    double topInset() const;
    double bottomInset() const;
    double rowRoom() const;
    double channelMaximumWidth() const;
    bool channelShown() const;
    double deviceMaximumWidth() const;
    bool deviceShown() const;

signals:
    /// The card's size: and with it every property.
    void cardChanged();
    /// The timer chip's width (or the card's size).
    void timerRoomChanged();
    /// The channel chip's width (or the timer chip's width, or the card's size).
    void channelRoomChanged();

private:
    /// The inputs in the order the properties depend on them: each one's change announces its
    /// own properties and those of the inputs after it.
    enum class Input { Card, Timer, Channel };
    void set(double &field, double value, Input input);
    double chipRowHeight() const;
    double timerRoom() const;

    double m_cardWidth = 0;
    double m_cardHeight = 0;
    double m_timerWidth = 0;
    double m_channelWidth = 0;
};

} // namespace tolvex::live
