#pragma once

#include "guide_row_model.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// The programmes of one channel of the grid, drawn by one item. A row that scrolls into view only
// hands its cells over and repaints: no item per programme to create, lay out and bind.
class GuideLane : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    // The row's GuideCells, as the grid's rows give them.
    Q_PROPERTY(QVariant cells READ cells WRITE setCells NOTIFY cellsChanged)
    Q_PROPERTY(int focusedIndex READ focusedIndex WRITE setFocusedIndex NOTIFY focusedIndexChanged)
    Q_PROPERTY(qreal viewOffset READ viewOffset WRITE setViewOffset NOTIFY viewOffsetChanged)
    Q_PROPERTY(qreal pixelsPerSec READ pixelsPerSec WRITE setPixelsPerSec NOTIFY pixelsPerSecChanged)
    Q_PROPERTY(QString fontFamily MEMBER m_fontFamily WRITE setFontFamily NOTIFY lookChanged)
    Q_PROPERTY(int fontPixelSize MEMBER m_fontPixelSize WRITE setFontPixelSize NOTIFY lookChanged)
    Q_PROPERTY(QColor liveFill MEMBER m_liveFill WRITE setLiveFill NOTIFY lookChanged)
    Q_PROPERTY(QColor endedFill MEMBER m_endedFill WRITE setEndedFill NOTIFY lookChanged)
    Q_PROPERTY(QColor laterFill MEMBER m_laterFill WRITE setLaterFill NOTIFY lookChanged)
    Q_PROPERTY(QColor textColor MEMBER m_textColor WRITE setTextColor NOTIFY lookChanged)
    Q_PROPERTY(QColor endedTextColor MEMBER m_endedTextColor WRITE setEndedTextColor NOTIFY lookChanged)

public:
    explicit GuideLane(QQuickItem *parent = nullptr);

    QVariant cells() const { return QVariant::fromValue(m_cells); }
    void setCells(const QVariant &cells);
    int focusedIndex() const { return m_focusedIndex; }
    void setFocusedIndex(int index);
    qreal viewOffset() const { return m_viewOffset; }
    void setViewOffset(qreal offset);
    qreal pixelsPerSec() const { return m_pixelsPerSec; }
    void setPixelsPerSec(qreal pps);
    void setFontFamily(const QString &family);
    void setFontPixelSize(int size);
    void setLiveFill(const QColor &c) { setColor(m_liveFill, c); }
    void setEndedFill(const QColor &c) { setColor(m_endedFill, c); }
    void setLaterFill(const QColor &c) { setColor(m_laterFill, c); }
    void setTextColor(const QColor &c) { setColor(m_textColor, c); }
    void setEndedTextColor(const QColor &c) { setColor(m_endedTextColor, c); }

    // The title as shown in the cell at `cellIndex` (elided to its room), empty when it shows none.
    Q_INVOKABLE QString shownTitle(int cellIndex) const;

    void paint(QPainter *painter) override;

protected:
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

signals:
    void cellsChanged();
    void focusedIndexChanged();
    void viewOffsetChanged();
    void pixelsPerSecChanged();
    void lookChanged();

private:
    struct Placed
    {
        QRectF box;
        QRectF text;
    };
    Placed place(const GuideCell &cell) const;
    QFont fontFor(const GuideCell &cell) const;
    void setColor(QColor &member, const QColor &value);

    GuideCells m_cells;
    int m_focusedIndex = -2;
    qreal m_viewOffset = 0;
    qreal m_pixelsPerSec = 0.01;
    QString m_fontFamily;
    int m_fontPixelSize = 12;
    QColor m_liveFill;
    QColor m_endedFill;
    QColor m_laterFill;
    QColor m_textColor = Qt::white;
    QColor m_endedTextColor = Qt::gray;
};
