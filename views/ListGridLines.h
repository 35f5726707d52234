#pragma once
// The grid lines of a report-style list (extended style LVS_EX_GRIDLINES): each cell gets a
// line along its right and bottom edge in the mid grey of the palette.
#include <QPainter>
#include <QPalette>
#include <QRect>

constexpr unsigned kListGridLines = 0x01;      // LVS_EX_GRIDLINES
constexpr unsigned kListFullRowSelect = 0x20;  // LVS_EX_FULLROWSELECT

inline QColor ListGridLineColour(const QPalette& palette) { return palette.color(QPalette::Active, QPalette::Mid); }

inline void PaintListGridLines(QPainter& painter, const QRect& cell, const QPalette& palette) {
    painter.save();
    painter.setPen(QPen(ListGridLineColour(palette), 0));
    painter.drawLine(cell.topRight(), cell.bottomRight());
    painter.drawLine(cell.bottomLeft(), cell.bottomRight());
    painter.restore();
}
