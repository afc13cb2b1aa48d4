/*
 * Breaks the text into lines, gathers their glyphs into one path and strokes that path twice, as a
 * shadow and as the outline. A changed property or item width runs relayout(), which rebuilds the
 * path and the line count, notifies bindings and asks for a repaint. paint() does no text work: it
 * uses the stored path and the current pen settings.
 */
#include "core/widgets/text_outline.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPen>
#include <QTextLayout>

#include <cmath>
#include <limits>

namespace tolvex {
namespace {

// Drop shadow under the outline: translucent black, 3 down.
constexpr double kShadowOffset = 3.0;
constexpr double kShadowAlpha = 0.35;

} // namespace

TextOutline::TextOutline(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, &TextOutline::relayout);
}

// An unchanged value stops here, so a binding that writes the same value again causes no new
// layout.
template<typename T> void TextOutline::set(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    relayout();
}

void TextOutline::setText(const QString &text) { set(m_text, text); }
void TextOutline::setFont(const QFont &font) { set(m_font, font); }
void TextOutline::setMaximumLineCount(int count) { set(m_maximumLineCount, count); }
void TextOutline::setElide(bool elide) { set(m_elide, elide); }
void TextOutline::setWrap(bool wrap) { set(m_wrap, wrap); }
void TextOutline::setHorizontalAlignment(int alignment) { set(m_alignment, alignment); }
void TextOutline::setStrokeWidth(double width)
{
    if (qFuzzyCompare(width, m_strokeWidth))
        return;
    m_strokeWidth = width;
    // The margin is derived from the stroke width, so its bindings must hear of the change too.
    emit marginChanged();
    relayout();
}
void TextOutline::setStrokeColor(const QColor &color) { set(m_strokeColor, color); }
void TextOutline::setStrokeCap(int cap) { set(m_strokeCap, cap); }
void TextOutline::setStrokeJoin(int join) { set(m_strokeJoin, join); }

double TextOutline::margin() const
{
    // Half the pen lies outside the glyph, the shadow reaches further down and 1 is spare: a
    // stroke of 6 gives 3 + 3 + 1 = 7.
    return std::ceil(m_strokeWidth / 2.0 + kShadowOffset + 1.0);
}

void TextOutline::relayout()
{
    const QFontMetricsF metrics(m_font);
    const double textWidth = width() - 2.0 * margin();
    // With no room between the margins, as before the item has a width, the text is laid out as if
    // unbounded and the alignment is ignored.
    const double available = textWidth > 0 ? textWidth : std::numeric_limits<double>::max() / 4;
    const int maxLines = m_maximumLineCount > 0 ? m_maximumLineCount : std::numeric_limits<int>::max();

    // Break the text into lines the way a wrapping Text does, then elide the last kept line.
    QStringList lines;
    QTextLayout layout(m_text, m_font);
    QTextOption option;
    option.setWrapMode(m_wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    bool more = false;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(available);
        // The line is created before the limit is checked: with a limit of 2, a valid third line
        // proves that text is left over, and it is not kept.
        if (lines.size() == maxLines) {
            more = true;
            break;
        }
        lines.append(m_text.mid(line.textStart(), line.textLength()));
    }
    layout.endLayout();
    if (!lines.isEmpty() && m_elide) {
        const QString rest = more ? m_text.mid(m_text.indexOf(lines.last())) : lines.last();
        lines.last() = metrics.elidedText(rest.trimmed(), Qt::ElideRight, available);
    }

    m_glyphs = QPainterPath();
    const double left = margin();
    // addText() takes a baseline, not a top edge, so the first line sits one ascent below the
    // margin.
    double baseline = margin() + metrics.ascent();
    for (const QString &line : std::as_const(lines)) {
        const QString shown = line.trimmed();
        const double lineWidth = metrics.horizontalAdvance(shown);
        double x = left;
        if (textWidth > 0 && (m_alignment & Qt::AlignHCenter))
            x = left + (textWidth - lineWidth) / 2.0;
        else if (textWidth > 0 && (m_alignment & Qt::AlignRight))
            x = left + textWidth - lineWidth;
        m_glyphs.addText(QPointF(x, baseline), m_font, shown);
        baseline += metrics.lineSpacing();
    }
    m_lineCount = int(lines.size());
    emit layoutChanged();
    update();
}

void TextOutline::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPen pen(m_strokeColor, m_strokeWidth, Qt::SolidLine, Qt::PenCapStyle(m_strokeCap),
             Qt::PenJoinStyle(m_strokeJoin));
    QColor shadow(Qt::black);
    shadow.setAlphaF(float(kShadowAlpha));
    QPen shadowPen = pen;
    shadowPen.setColor(shadow);
    // The shadow goes first so that the outline covers it where they overlap.
    painter->strokePath(m_glyphs.translated(0, kShadowOffset), shadowPen);
    painter->strokePath(m_glyphs, pen);
}

} // namespace tolvex
