/*
 * Paints one channel's row of programme cells as rounded boxes with elided titles, all in a single
 * painted item. Each setter stores its value, schedules a repaint with update() and emits its
 * signal, and does nothing when the value has not changed. paint then runs place() on every cell.
 * place() turns the cell's time offset and length into a box using viewOffset and pixelsPerSec.
 * Only boxes that overlap the item's width are drawn. paint and shownTitle share place() and
 * fontFor(), so the title a caller reads back is elided with the same font and width as the one on
 * screen.
 */
#include "guide_lane.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

namespace {
constexpr qreal kGap = 2;     // between neighbouring cells, each side
constexpr qreal kInset = 4;   // above and below a cell
constexpr qreal kRadius = 6;
constexpr qreal kTextLeft = 10;
constexpr qreal kTextRight = 8;
} // namespace

GuideLane::GuideLane(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Only the rounded boxes and their titles are painted, so whatever lies behind the item shows
    // through the gaps between cells.
    setOpaquePainting(false);
}

void GuideLane::setCells(const QVariant &cells)
{
    // If the variant does not hold a GuideCells, value() yields a default-constructed one, so the
    // lane ends up with an empty list.
    GuideCells list = cells.value<GuideCells>();
    // The rows hand over a fresh list on every refresh; an equal one needs no repaint.
    if (list == m_cells)
        return;
    m_cells = std::move(list);
    update();
    emit cellsChanged();
}

void GuideLane::setFocusedIndex(int index)
{
    if (index == m_focusedIndex)
        return;
    // Only a cell that shows the focus (its bold title) changes.
    const auto shows = [this](int i) {
        return std::any_of(m_cells.list.begin(), m_cells.list.end(), [i](const GuideCell &c) { return c.index == i; });
    };
    // Example: if focus moves from -2 to 4 and a cell here has index 4, shows(4) is true and the
    // lane repaints. If neither index is among this lane's cells, only the signal is emitted.
    const bool repaint = shows(index) || shows(m_focusedIndex);
    m_focusedIndex = index;
    if (repaint)
        update();
    emit focusedIndexChanged();
}

void GuideLane::setViewOffset(qreal offset)
{
    // Values that are equal within qFuzzyCompare's relative tolerance count as unchanged, so no
    // repaint is scheduled for them.
    if (qFuzzyCompare(offset, m_viewOffset))
        return;
    m_viewOffset = offset;
    update();
    emit viewOffsetChanged();
}

void GuideLane::setPixelsPerSec(qreal pps)
{
    if (qFuzzyCompare(pps, m_pixelsPerSec))
        return;
    m_pixelsPerSec = pps;
    update();
    emit pixelsPerSecChanged();
}

void GuideLane::setFontFamily(const QString &family)
{
    if (family == m_fontFamily)
        return;
    m_fontFamily = family;
    update();
    emit lookChanged();
}

void GuideLane::setFontPixelSize(int size)
{
    if (size == m_fontPixelSize)
        return;
    m_fontPixelSize = size;
    update();
    emit lookChanged();
}

// All five colour setters share this helper, with `member` bound to the field being set. Every
// appearance property emits the single lookChanged signal.
void GuideLane::setColor(QColor &member, const QColor &value)
{
    if (member == value)
        return;
    member = value;
    update();
    emit lookChanged();
}

void GuideLane::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Cells are placed against the lane's size (their height, what lies beyond the right edge).
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QFont GuideLane::fontFor(const GuideCell &cell) const
{
    QFont font(m_fontFamily);
    // The size is clamped to at least 1, so a zero or negative size from the view still gives a
    // usable font.
    font.setPixelSize(std::max(1, m_fontPixelSize));
    // setFocusedIndex decides whether to repaint based on this boldness, because bold is the only
    // thing focus changes.
    font.setBold(cell.index == m_focusedIndex);
    return font;
}

GuideLane::Placed GuideLane::place(const GuideCell &cell) const
{
    // Example: offset 3600 s, viewOffset 1800 s and 0.1 px/s give (3600 − 1800) × 0.1 + 2 = 182. A
    // length of 1800 s gives 180 − 4 = 176 px. Each box therefore sits 2 px in from both of its
    // ends, which leaves 4 px between neighbours. The 2 px minimum keeps very short programmes
    // visible.
    const qreal x = (qreal(cell.offset) - m_viewOffset) * m_pixelsPerSec + kGap;
    const qreal w = std::max<qreal>(2, qreal(cell.length) * m_pixelsPerSec - 2 * kGap);
    // The box height follows the item's height, less 4 px above and 4 px below.
    const QRectF box(x, kInset, w, height() - 2 * kInset);
    // The title stays readable where the programme began before the left edge of the view.
    const qreal textX = std::max(x + kTextLeft, kTextLeft);
    // Example: a box at x = −50 with right edge 15 gives textX = max(−40, 10) = 10, so the text
    // width is 15 − 8 − 10 = −3. Callers treat a width of zero or less as "no title".
    return {box, QRectF(textX, box.top(), box.right() - kTextRight - textX, box.height())};
}

QString GuideLane::shownTitle(int cellIndex) const
{
    // An index outside the lane's list gives an empty title rather than failing.
    if (cellIndex < 0 || cellIndex >= int(m_cells.list.size()))
        return {};
    const GuideCell &cell = m_cells.list.at(cellIndex);
    const Placed p = place(cell);
    // These are the same tests paint applies, so an empty result means the cell draws no title, or
    // no box at all.
    if (p.text.width() <= 0 || p.box.right() <= 0 || p.box.left() >= width())
        return {};
    return QFontMetricsF(fontFor(cell)).elidedText(cell.title, Qt::ElideRight, p.text.width());
}

void GuideLane::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);
    painter->setPen(Qt::NoPen);
    for (const GuideCell &cell : m_cells.list) {
        const Placed p = place(cell);
        // A cell entirely left of 0 or right of the width is skipped. A cell that is partly
        // visible is drawn and clipped by the item.
        if (p.box.right() <= 0 || p.box.left() >= width())
            continue;
        // Kind 1 takes the live fill and kind 2 the ended fill. Any other kind takes the later
        // fill.
        painter->setBrush(cell.kind == 1 ? m_liveFill : cell.kind == 2 ? m_endedFill : m_laterFill);
        painter->drawRoundedRect(p.box, kRadius, kRadius);
        if (p.text.width() <= 0)
            continue;
        const QFont font = fontFor(cell);
        const QFontMetricsF metrics(font);
        const QString title = metrics.elidedText(cell.title, Qt::ElideRight, p.text.width());
        if (title.isEmpty())
            continue;
        painter->setFont(font);
        painter->setPen(cell.kind == 2 ? m_endedTextColor : m_textColor);
        // The text is centred vertically. Example: box top 4, height 32, line height 14 and ascent
        // 11 give a baseline of 4 + 9 + 11 = 24.
        const qreal baseline = p.box.top() + (p.box.height() - metrics.height()) / 2 + metrics.ascent();
        painter->drawText(QPointF(p.text.left(), baseline), title);
        // The pen is reset so the next cell's rounded box is filled without an outline.
        painter->setPen(Qt::NoPen);
    }
}
