#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace tolvex {

/// The stroked outline of a plain text with a drop shadow, laid out like a wrapped, elided Text
/// of the same width, font, alignment and line limit, so that it lies exactly under that Text.
class TextOutline : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY layoutChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY layoutChanged)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY layoutChanged)
    /// Elide the last line when the text needs more lines (or, unwrapped, more width).
    Q_PROPERTY(bool elide READ elide WRITE setElide NOTIFY layoutChanged)
    Q_PROPERTY(bool wrap READ wrap WRITE setWrap NOTIFY layoutChanged)
    Q_PROPERTY(int horizontalAlignment READ horizontalAlignment WRITE setHorizontalAlignment NOTIFY layoutChanged)
    Q_PROPERTY(double strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY layoutChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY layoutChanged)
    Q_PROPERTY(int strokeCap READ strokeCap WRITE setStrokeCap NOTIFY layoutChanged)
    Q_PROPERTY(int strokeJoin READ strokeJoin WRITE setStrokeJoin NOTIFY layoutChanged)
    /// Number of lines the outline shows.
    Q_PROPERTY(int lineCount READ lineCount NOTIFY layoutChanged)
    /// Room around the text for the stroke and the shadow: the item is this much larger than the
    /// text on every side and lays the text out in its width less twice the margin.
    Q_PROPERTY(double margin READ margin NOTIFY marginChanged)

public:
    explicit TextOutline(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    QString text() const { return m_text; }
    void setText(const QString &text);
    QFont font() const { return m_font; }
    void setFont(const QFont &font);
    int maximumLineCount() const { return m_maximumLineCount; }
    void setMaximumLineCount(int count);
    bool elide() const { return m_elide; }
    void setElide(bool elide);
    bool wrap() const { return m_wrap; }
    void setWrap(bool wrap);
    int horizontalAlignment() const { return m_alignment; }
    void setHorizontalAlignment(int alignment);
    double strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(double width);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    int strokeCap() const { return m_strokeCap; }
    void setStrokeCap(int cap);
    int strokeJoin() const { return m_strokeJoin; }
    void setStrokeJoin(int join);
    int lineCount() const { return m_lineCount; }
    double margin() const;

signals:
    void layoutChanged();
    void marginChanged();

private:
    template<typename T> void set(T &field, const T &value);
    void relayout();

    QString m_text;
    QFont m_font;
    int m_maximumLineCount = 0;
    bool m_elide = false;
    bool m_wrap = false;
    int m_alignment = Qt::AlignHCenter;
    double m_strokeWidth = 6.0;
    QColor m_strokeColor = Qt::white;
    int m_strokeCap = Qt::RoundCap;
    int m_strokeJoin = Qt::RoundJoin;
    int m_lineCount = 0;
    QPainterPath m_glyphs;
};

} // namespace tolvex
