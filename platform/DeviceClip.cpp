#include "platform/DeviceClip.h"

#include <algorithm>
#include <cmath>

namespace {

using i64 = std::int64_t;
using i128 = __int128;

constexpr int kDash = 1;  // PS_DASH
constexpr int kDot = 2;   // PS_DOT

// Minor-axis steps the line has taken after i major steps. The rasteriser keeps its error
// term e = 2 minor i - 2 major k in (-major, major], which fixes k as
// ceil((2 minor i - major) / (2 major)); 128 bits, since i and minor can both be 2^32.
i64 MinorSteps(i64 i, i64 major, i64 minor) {
    const i128 num = i128(2) * minor * i - major;
    if (num <= 0) return 0;
    const i128 den = i128(2) * major;
    return i64((num + den - 1) / den);
}

// The smallest step in [lo, hi + 1] whose minor steps reach k (they never decrease).
i64 FirstStepReaching(i64 lo, i64 hi, i64 k, i64 major, i64 minor) {
    while (lo <= hi) {
        const i64 mid = lo + (hi - lo) / 2;
        if (MinorSteps(mid, major, minor) >= k) hi = mid - 1;
        else lo = mid + 1;
    }
    return lo;
}

}  // namespace

void AppendClippedLinePixels(QVector<QPoint>& out, int style, CPoint a, CPoint b, std::int64_t& dashPhase,
                             const QRect& clip) {
    const i64 dx = std::abs(i64(b.x) - a.x), dy = std::abs(i64(b.y) - a.y);
    const i64 steps = std::max(dx, dy);
    const i64 phase0 = dashPhase;
    dashPhase += steps;
    if (steps == 0 || clip.isEmpty()) return;

    const bool xMajor = dx >= dy;
    const i64 major = xMajor ? dx : dy, minor = xMajor ? dy : dx;
    const i64 aMaj = xMajor ? a.x : a.y, aMin = xMajor ? a.y : a.x;
    const int sMaj = (xMajor ? b.x > a.x : b.y > a.y) ? 1 : -1;
    const int sMin = (xMajor ? b.y > a.y : b.x > a.x) ? 1 : -1;
    const i64 loMaj = xMajor ? clip.left() : clip.top(), hiMaj = xMajor ? clip.right() : clip.bottom();
    const i64 loMin = xMajor ? clip.top() : clip.left(), hiMin = xMajor ? clip.bottom() : clip.right();

    // Steps whose major coordinate lies inside the clip.
    i64 first = 0, last = steps - 1;
    if (sMaj > 0) {
        first = std::max(first, loMaj - aMaj);
        last = std::min(last, hiMaj - aMaj);
    } else {
        first = std::max(first, aMaj - hiMaj);
        last = std::min(last, aMaj - loMaj);
    }
    if (first > last) return;
    // Of those, the steps whose minor coordinate lies inside too.
    const i64 kLo = sMin > 0 ? loMin - aMin : aMin - hiMin;
    const i64 kHi = sMin > 0 ? hiMin - aMin : aMin - loMin;
    if (kHi < 0) return;
    first = FirstStepReaching(first, last, kLo, major, minor);
    last = FirstStepReaching(first, last, kHi + 1, major, minor) - 1;
    if (first > last) return;

    int on = 0, period = 0;
    if (style == kDash) { on = 18; period = 24; }
    else if (style == kDot) { on = 3; period = 6; }
    i64 k = MinorSteps(first, major, minor);
    i64 err = i64(i128(2) * minor * first - i128(2) * major * k);
    i64 maj = aMaj + sMaj * first, mn = aMin + sMin * k;
    // Room for the segment, growing geometrically: a polyline appends thousands of
    // segments, and an exact reserve for each would copy the whole list every time.
    const qsizetype needed = out.size() + qsizetype(last - first + 1);
    if (out.capacity() < needed) out.reserve(std::max(needed, 2 * out.capacity()));
    for (i64 i = first; i <= last; ++i) {
        if (period == 0 || (phase0 + i) % period < on)
            out.append(xMajor ? QPoint(int(maj), int(mn)) : QPoint(int(mn), int(maj)));
        maj += sMaj;
        err += 2 * minor;
        if (err > major) {
            mn += sMin;
            err -= 2 * major;
        }
    }
}

bool ClipSegment(QPointF& a, QPointF& b, const QRectF& box, double* t0) {
    const double dx = b.x() - a.x(), dy = b.y() - a.y();
    double lo = 0.0, hi = 1.0;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {a.x() - box.left(), box.right() - a.x(), a.y() - box.top(), box.bottom() - a.y()};
    for (int i = 0; i < 4; ++i) {
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        const double t = q[i] / p[i];
        if (p[i] < 0.0) lo = std::max(lo, t);
        else hi = std::min(hi, t);
        if (lo > hi) return false;
    }
    const QPointF start = a;
    a = QPointF(start.x() + lo * dx, start.y() + lo * dy);
    b = QPointF(start.x() + hi * dx, start.y() + hi * dy);
    if (t0) *t0 = lo;
    return true;
}

QPolygonF ClipPolygon(const QPolygonF& polygon, const QRectF& box) {
    QPolygonF poly = polygon;
    // One edge of the box at a time: inside(p) and where the segment crosses it.
    for (int edge = 0; edge < 4 && !poly.isEmpty(); ++edge) {
        auto inside = [&](const QPointF& p) {
            switch (edge) {
            case 0: return p.x() >= box.left();
            case 1: return p.x() <= box.right();
            case 2: return p.y() >= box.top();
            default: return p.y() <= box.bottom();
            }
        };
        auto cross = [&](const QPointF& p, const QPointF& q) {
            const double t = edge == 0 ? (box.left() - p.x()) / (q.x() - p.x())
                           : edge == 1 ? (box.right() - p.x()) / (q.x() - p.x())
                           : edge == 2 ? (box.top() - p.y()) / (q.y() - p.y())
                                       : (box.bottom() - p.y()) / (q.y() - p.y());
            return QPointF(p.x() + t * (q.x() - p.x()), p.y() + t * (q.y() - p.y()));
        };
        QPolygonF kept;
        for (qsizetype i = 0; i < poly.size(); ++i) {
            const QPointF& cur = poly[i];
            const QPointF& prev = poly[(i + poly.size() - 1) % poly.size()];
            const bool curIn = inside(cur), prevIn = inside(prev);
            if (curIn) {
                if (!prevIn) kept.append(cross(prev, cur));
                kept.append(cur);
            } else if (prevIn) {
                kept.append(cross(prev, cur));
            }
        }
        poly = kept;
    }
    return poly;
}

QRect ClampRectTo(std::int64_t l, std::int64_t t, std::int64_t r, std::int64_t b, const QRect& box) {
    l = std::clamp<i64>(l, box.left(), i64(box.right()) + 1);
    r = std::clamp<i64>(r, box.left(), i64(box.right()) + 1);
    t = std::clamp<i64>(t, box.top(), i64(box.bottom()) + 1);
    b = std::clamp<i64>(b, box.top(), i64(box.bottom()) + 1);
    if (r <= l || b <= t) return QRect();
    return QRect(int(l), int(t), int(r - l), int(b - t));
}
