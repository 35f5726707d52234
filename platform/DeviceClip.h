#pragma once
// Lines and shapes cut to the device before they are rasterised. Coordinates from data
// files can put a point two thousand million pixels away: a line there must cost no more
// than the pixels the device has, and no coordinate arithmetic may overflow.
#include "platform/Geometry.h"

#include <QPoint>
#include <QPolygonF>
#include <QRect>
#include <QRectF>
#include <QVector>
#include <cstdint>

// The pixels of the one-pixel line from a to b, b left out, as GDI sets them (Bresenham
// along the major axis), that lie inside `clip` (device pixels in the painter's
// coordinates, edges inclusive). They are exactly the pixels of the whole line that fall
// there, found without walking the rest. dashPhase counts pixels along the line across
// segments; style is PS_SOLID, PS_DASH or PS_DOT.
void AppendClippedLinePixels(QVector<QPoint>& out, int style, CPoint a, CPoint b, std::int64_t& dashPhase,
                             const QRect& clip);

// Liang-Barsky: the part of the segment a..b inside box; false when none. t0 is where the
// kept part starts, as a fraction of the whole segment.
bool ClipSegment(QPointF& a, QPointF& b, const QRectF& box, double* t0 = nullptr);

// Sutherland-Hodgman: the polygon cut to box (its fill is unchanged inside the box).
QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box);

// An integer rectangle kept inside box (which must be the device widened by more than any
// pen width, so that a clamped outline lands outside the device); its width and height
// computed without overflow. Empty when the rectangle has no area.
QRect ClampRectTo(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, const QRect& box);
