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
    Q_PROPERTY(double cardWidth READ cardWidth WRITE setCardWidth NOTIFY changed)
    Q_PROPERTY(double cardHeight READ cardHeight WRITE setCardHeight NOTIFY changed)
    /// The timer chip's width, 0 while it is not shown.
    Q_PROPERTY(double timerWidth READ timerWidth WRITE setTimerWidth NOTIFY changed)
    /// The channel chip's width as laid out.
    Q_PROPERTY(double channelWidth READ channelWidth WRITE setChannelWidth NOTIFY changed)
    Q_PROPERTY(bool compact READ compact NOTIFY changed)
    Q_PROPERTY(double chipMargin READ chipMargin NOTIFY changed)
    /// Kept clear by the waiting views along the top and the bottom edge.
    Q_PROPERTY(double topInset READ topInset NOTIFY changed)
    Q_PROPERTY(double bottomInset READ bottomInset NOTIFY changed)
    Q_PROPERTY(double timerMaximumWidth READ rowRoom NOTIFY changed)
    Q_PROPERTY(double channelMaximumWidth READ channelMaximumWidth NOTIFY changed)
    Q_PROPERTY(bool channelShown READ channelShown NOTIFY changed)
    Q_PROPERTY(double deviceMaximumWidth READ deviceMaximumWidth NOTIFY changed)
    Q_PROPERTY(bool deviceShown READ deviceShown NOTIFY changed)

public:
    using QObject::QObject;

    double cardWidth() const { return m_cardWidth; }
    void setCardWidth(double width) { set(m_cardWidth, width); }
    double cardHeight() const { return m_cardHeight; }
    void setCardHeight(double height) { set(m_cardHeight, height); }
    double timerWidth() const { return m_timerWidth; }
    void setTimerWidth(double width) { set(m_timerWidth, width); }
    double channelWidth() const { return m_channelWidth; }
    void setChannelWidth(double width) { set(m_channelWidth, width); }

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
    void changed();

private:
    void set(double &field, double value);
    double chipRowHeight() const;
    double timerRoom() const;

    double m_cardWidth = 0;
    double m_cardHeight = 0;
    double m_timerWidth = 0;
    double m_channelWidth = 0;
};

} // namespace tolvex::live
