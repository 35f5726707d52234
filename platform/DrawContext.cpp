#include "platform/DrawContext.h"

#include "platform/DeviceClip.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPaintDevice>
#include <QTransform>
#include <QVector>
#include <algorithm>
#include <cmath>

#include <atomic>
#include <mutex>
#include <vector>

namespace {
// Bumped whenever the font substitutions change, so that cached fonts are made again.
std::atomic<int> g_fontGeneration{0};

bool IsBlank(QChar c) { return c == ' ' || c == '\t'; }

// Punctuation that never starts a line: it stays with the Chinese character before it.
bool ClosesAWord(QChar c) { return QStringView(u",.:;!?)]}%\u3001\u3002\uFF0C\uFF1A\uFF1B\uFF01\uFF1F\uFF09").contains(c); }

}  // namespace

bool BreaksLikeAWord(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xAC00 && u <= 0xD7AF) || (u >= 0xF900 && u <= 0xFAFF) ||
           (u >= 0xFE30 && u <= 0xFE4F) || (u >= 0xFF00 && u <= 0xFFEF);
}

QString BreakIntoLines(const QFontMetrics& fm, const QString& text, int width) {
    QString out;
    out.reserve(text.size() + 8);
    const QStringList paragraphs = QString(text).replace("\r\n", "\n").split('\n');
    for (qsizetype p = 0; p < paragraphs.size(); ++p) {
        if (p > 0) out += '\n';
        const QString& para = paragraphs[p];
        QString line;
        qsizetype i = 0;
        while (i < para.size()) {
            // The blanks before the next word, then the word: a run of other characters, or
            // one character that breaks like a word.
            qsizetype j = i;
            while (j < para.size() && IsBlank(para[j])) ++j;
            qsizetype k = j;
            if (k < para.size() && BreaksLikeAWord(para[k])) {
                ++k;
                while (k < para.size() && ClosesAWord(para[k])) ++k;
            } else {
                while (k < para.size() && !IsBlank(para[k]) && !BreaksLikeAWord(para[k])) ++k;
            }
            const QString candidate = line + para.mid(i, k - i);
            if (line.isEmpty() || fm.horizontalAdvance(candidate) <= width || k == j) {
                line = candidate;
            } else {
                // The word goes to the next line; the blanks at the break are dropped. A
                // word wider than the box stays whole on its own line.
                while (!line.isEmpty() && IsBlank(line.back())) line.chop(1);
                out += line;
                out += '\n';
                line = para.mid(j, k - j);
            }
            i = k;
        }
        out += line;
    }
    return out;
}

CDC::CDC(QPaintDevice* device, int dpiX, int dpiY, bool printing)
    : m_device(device), m_dpiX(dpiX > 0 ? dpiX : 96), m_dpiY(dpiY > 0 ? dpiY : 96), m_printing(printing),
      m_qfont(MakeQFont(m_font)) {
    if (m_device) m_painter.begin(m_device);
    if (m_painter.isActive()) {
        m_painter.setRenderHint(QPainter::Antialiasing, false);
        m_painter.setRenderHint(QPainter::TextAntialiasing, true);
        m_painter.setPen(MakeQPen(m_pen));
        m_painter.setFont(m_qfont);
        ApplyBrush();
    }
}

CDC::CDC(QImage* image, const CDC& like) : CDC(image, like.m_dpiX, like.m_dpiY, like.m_printing) {}

CDC::~CDC() {
    if (m_painter.isActive()) m_painter.end();
}

int CDC::GetDeviceCaps(int index) const {
    switch (index) {
    case LOGPIXELSX: return m_dpiX;
    case LOGPIXELSY: return m_dpiY;
    case HORZRES: return m_device ? m_device->width() : 0;
    case VERTRES: return m_device ? m_device->height() : 0;
    default: return 0;
    }
}

QImage CDC::CreateCompatibleBitmap(int width, int height) {
    if (width <= 0 || height <= 0) return QImage();
    QImage image(width, height, QImage::Format_RGB32);
    if (!image.isNull()) image.fill(Qt::white);
    return image;
}

namespace {

// Pictures given back, newest last; together no larger than kRecycledBytes.
constexpr qsizetype kRecycledBytes = 24 * 1024 * 1024;
std::mutex g_recycledLock;
std::vector<QImage> g_recycled;
qsizetype g_recycledSize = 0;

QImage TakeRecycled(int width, int height) {
    std::lock_guard<std::mutex> lock(g_recycledLock);
    for (auto it = g_recycled.rbegin(); it != g_recycled.rend(); ++it) {
        if (it->width() == width && it->height() == height) {
            QImage image = std::move(*it);
            g_recycled.erase(std::next(it).base());
            g_recycledSize -= image.sizeInBytes();
            return image;
        }
    }
    return QImage();
}

}  // namespace

bool CDC::ReuseCompatibleBitmap(QImage& image, int width, int height, bool fillWhite) {
    const bool kept = width > 0 && height > 0 && image.width() == width && image.height() == height &&
                      image.format() == QImage::Format_RGB32;
    if (!kept) {
        // A picture of the old size is let go: a layout has changed for good.
        image = TakeRecycled(width, height);
        if (image.isNull() && width > 0 && height > 0) image = QImage(width, height, QImage::Format_RGB32);
    }
    // Unfilled, each pixel is written once, by the caller's painting.
    if (fillWhite && !image.isNull()) image.fill(Qt::white);
    return !kept;
}

void CDC::RecycleBitmap(QImage& image) {
    QImage given = std::move(image);
    image = QImage();
    // Only a picture nobody else shares, of the format made here, is worth keeping.
    if (given.isNull() || !given.isDetached() || given.format() != QImage::Format_RGB32) return;
    std::lock_guard<std::mutex> lock(g_recycledLock);
    g_recycledSize += given.sizeInBytes();
    g_recycled.push_back(std::move(given));
    while (g_recycledSize > kRecycledBytes && !g_recycled.empty()) {
        g_recycledSize -= g_recycled.front().sizeInBytes();
        g_recycled.erase(g_recycled.begin());
    }
}

QPen CDC::MakeQPen(const GdiPen& pen) {
    if (pen.style == PS_NULL) return QPen(Qt::NoPen);
    const int width = pen.width < 1 ? 1 : pen.width;
    QPen q(ToQColor(pen.color));
    q.setWidth(width == 1 ? 0 : width);  // width 0 is Qt's one-pixel cosmetic pen
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
    // GDI draws styled pens wider than one pixel as solid lines.
    if (width == 1 && pen.style == PS_DASH) {
        q.setDashPattern({18.0, 6.0});
    } else if (width == 1 && pen.style == PS_DOT) {
        q.setDashPattern({3.0, 3.0});
    } else {
        q.setStyle(Qt::SolidLine);
    }
    return q;
}

namespace {

QFont BuildQFont(const GdiFont& font) {
    QFont q(font.face);
    q.setStyleStrategy(QFont::PreferDefault);
    q.setWeight(font.weight >= 600 ? QFont::Bold : (font.weight <= 300 ? QFont::Light : QFont::Normal));
    q.setItalic(font.italic);
    q.setUnderline(font.underline);
    int h = font.height;
    if (h == 0) h = -12;
    if (h < 0) {
        q.setPixelSize(-h);
    } else {
        // Positive heights are cell heights: scale the em size by em / (ascent + descent).
        QFont probe(q);
        probe.setPixelSize(100);
        QFontMetricsF fm(probe);
        const qreal cell = fm.ascent() + fm.descent();
        const int px = cell > 0 ? int(h * 100.0 / cell + 0.5) : h;
        q.setPixelSize(px > 0 ? px : 1);
    }
    return q;
}

}  // namespace

QFont CDC::MakeQFont(const GdiFont& font) {
    // A drawing asks for the same few fonts over and over; the cell-height probe of a
    // positive height in particular costs a font lookup. Each thread keeps its own cache.
    struct Entry {
        GdiFont gdi;
        QFont font;
    };
    thread_local std::vector<Entry> cache;
    thread_local int generation = -1;
    if (generation != g_fontGeneration.load()) {
        cache.clear();
        generation = g_fontGeneration.load();
    }
    for (const Entry& e : cache)
        if (e.gdi == font) return e.font;
    if (cache.size() >= 32) cache.erase(cache.begin());
    cache.push_back(Entry{font, BuildQFont(font)});
    return cache.back().font;
}

GdiPen CDC::SelectPen(const GdiPen& pen) {
    GdiPen old = m_pen;
    m_pen = pen;
    if (m_painter.isActive()) m_painter.setPen(MakeQPen(pen));
    return old;
}

void CDC::ApplyBrush() {
    if (!m_painter.isActive()) return;
    if (m_nullBrush) m_painter.setBrush(Qt::NoBrush);
    else m_painter.setBrush(ToQColor(m_brushColor));
}

void CDC::SelectBrush(COLORREF color) {
    m_nullBrush = false;
    m_brushColor = color;
    ApplyBrush();
}

void CDC::SelectNullBrush() {
    m_nullBrush = true;
    ApplyBrush();
}

GdiFont CDC::SelectFont(const GdiFont& font) {
    GdiFont old = m_font;
    if (font == m_font) return old;
    m_font = font;
    m_qfont = MakeQFont(font);
    m_metrics.reset();
    if (m_painter.isActive()) m_painter.setFont(m_qfont);
    return old;
}

const QFontMetrics& CDC::Metrics() const {
    if (!m_metrics) m_metrics = std::make_unique<QFontMetrics>(m_qfont);
    return *m_metrics;
}

COLORREF CDC::SetTextColor(COLORREF color) { std::swap(color, m_textColor); return color; }
COLORREF CDC::SetBkColor(COLORREF color) { std::swap(color, m_bkColor); return color; }
int CDC::SetBkMode(int mode) { std::swap(mode, m_bkMode); return mode; }
unsigned CDC::SetTextAlign(unsigned align) { std::swap(align, m_textAlign); return align; }

void CDC::SetXorMode(bool on) {
    if (!m_painter.isActive()) return;
    m_painter.setCompositionMode(on ? QPainter::RasterOp_SourceXorDestination : QPainter::CompositionMode_SourceOver);
}

CPoint CDC::MoveTo(int x, int y) {
    CPoint old = m_pos;
    m_pos = CPoint(x, y);
    return old;
}

namespace {

// One-pixel lines on raster images are set pixel by pixel, as GDI sets them: from the
// start point up to, not including, the end point, in either direction, with the dash
// pattern counted in pixels along the line. (Qt's own one-pixel lines leave out the end
// with the larger coordinate, which is the start point of a line drawn right to left.)
// Printers, PDF and metafiles get the painter's lines: there a pixel is too small to see.
bool IsRasterDevice(const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    return device && (device->devType() == QInternal::Image || device->devType() == QInternal::Pixmap);
}

bool UsesPixelLines(const QPainter& painter, const GdiPen& pen) {
    if (pen.width > 1 || !IsRasterDevice(painter)) return false;
    return painter.transform().type() <= QTransform::TxTranslate;
}

// A device that does not tell its size (a picture of any extent) is given the
// coordinates the rasterisers' fixed-point numbers hold.
constexpr int kFar = 1 << 24;

// The device's pixels in the painter's coordinates, widened by margin on every side.
// Whatever is drawn is cut to it first, so a coordinate far off the device costs nothing
// and never reaches the rasteriser.
QRectF DeviceBox(const QPainter& painter, double margin) {
    const QPaintDevice* device = painter.device();
    if (!device) return QRectF();
    if (device->width() <= 0 || device->height() <= 0) return QRectF(-kFar, -kFar, 2.0 * kFar, 2.0 * kFar);
    bool invertible = false;
    const QTransform back = painter.transform().inverted(&invertible);
    if (!invertible) return QRectF();
    const QRectF box = back.mapRect(QRectF(0, 0, device->width(), device->height()));
    return box.adjusted(-margin, -margin, margin, margin);
}

// The same, in whole pixels (edges inclusive) for the pixel rasteriser and the fills.
QRect DevicePixels(const QPainter& painter, int margin) {
    const QRectF box = DeviceBox(painter, margin);
    if (box.isEmpty()) return QRect();
    return QRect(QPoint(int(std::floor(box.left())), int(std::floor(box.top()))),
                 QPoint(int(std::ceil(box.right())) - 1, int(std::ceil(box.bottom())) - 1));
}

// Room around the device for pen widths: an outline cut there stays out of sight.
int ClipMargin(const GdiPen& pen) { return std::clamp(pen.width, 1, 1 << 16) + 16; }

// Draws a line with the painter (printers, PDF, metafiles), cut to the device first; the
// dashes keep their phase along the part that is left.
bool NearDevice(const QPointF& p) { return std::abs(p.x()) <= kFar && std::abs(p.y()) <= kFar; }

// The points as Qt's; false when one lies so far off that it must be cut first.
bool ToQtPoints(const CPoint* points, int count, QVector<QPoint>& out) {
    out.resize(count);
    bool near = true;
    for (int i = 0; i < count; ++i) {
        out[i] = QPoint(points[i].x, points[i].y);
        near = near && NearDevice(QPointF(out[i]));
    }
    return near;
}

void DrawClippedLine(QPainter& painter, const GdiPen& pen, CPoint a, CPoint b) {
    const QPointF from(a.x, a.y), to(b.x, b.y);
    // The painter cuts lines of sizes its numbers hold as it always has.
    if (NearDevice(from) && NearDevice(to)) {
        painter.drawLine(a.x, a.y, b.x, b.y);
        return;
    }
    const QRectF box = DeviceBox(painter, ClipMargin(pen));
    QPointF p = from, q = to;
    double t0 = 0.0;
    if (!ClipSegment(p, q, box, &t0)) return;
    if (t0 > 0.0 && painter.pen().style() == Qt::CustomDashLine) {
        const QPen saved = painter.pen();
        QPen shifted = saved;
        const QTransform& m = painter.transform();
        // Cosmetic dashes are counted in device pixels, the others along the line.
        const double skipped = saved.isCosmetic() ? QLineF(m.map(from), m.map(p)).length() : QLineF(from, p).length();
        shifted.setDashOffset(saved.dashOffset() + skipped / std::max(1.0, saved.widthF()));
        painter.setPen(shifted);
        painter.drawLine(QLineF(p, q));
        painter.setPen(saved);
        return;
    }
    painter.drawLine(QLineF(p, q));
}

// The pixels set straight into an image of 32-bit pixels, when the painter only moves
// the origin, draws opaquely and clips (if at all) to one rectangle: a curve of thousands
// of samples is most of a record's drawing, and the painter's points cost far more.
// False when the painter has to draw them.
bool WritePixels(QPainter& painter, const QVector<QPoint>& pixels, COLORREF color) {
    QPaintDevice* device = painter.device();
    if (!device || device->devType() != QInternal::Image) return false;
    QImage& image = *static_cast<QImage*>(device);
    if (!image.isDetached()) return false;  // bits() would copy it away from the painter
    const QImage::Format format = image.format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32 &&
        format != QImage::Format_ARGB32_Premultiplied)
        return false;
    if (painter.compositionMode() != QPainter::CompositionMode_SourceOver) return false;
    const QTransform& m = painter.transform();
    if (m.type() > QTransform::TxTranslate) return false;
    const int dx = int(m.dx()), dy = int(m.dy());
    if (double(dx) != m.dx() || double(dy) != m.dy()) return false;
    QRect allowed(0, 0, image.width(), image.height());
    if (painter.hasClipping()) {
        const QRegion clip = painter.clipRegion();  // in the painter's coordinates
        if (clip.rectCount() > 1) return false;
        allowed &= clip.boundingRect().translated(dx, dy);
    }
    const unsigned value = ToRgb32(color);
    uchar* bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    for (const QPoint& p : pixels) {
        const int x = p.x() + dx, y = p.y() + dy;
        if (allowed.contains(x, y)) reinterpret_cast<unsigned*>(bits + stride * y)[x] = value;
    }
    return true;
}

void DrawPixels(QPainter& painter, const QVector<QPoint>& pixels, COLORREF color) {
    if (pixels.isEmpty()) return;
    if (WritePixels(painter, pixels, color)) return;
    const QPen saved = painter.pen();
    QPen dot(ToQColor(color));
    dot.setWidth(0);
    painter.setPen(dot);
    painter.drawPoints(pixels.constData(), int(pixels.size()));
    painter.setPen(saved);
}

}  // namespace

void CDC::LineTo(int x, int y) {
    if (m_painter.isActive() && m_pen.style != PS_NULL && (x != m_pos.x || y != m_pos.y)) {
        if (UsesPixelLines(m_painter, m_pen)) {
            QVector<QPoint> pixels;
            std::int64_t phase = 0;
            AppendClippedLinePixels(pixels, m_pen.style, m_pos, CPoint(x, y), phase, DevicePixels(m_painter, 0));
            DrawPixels(m_painter, pixels, m_pen.color);
        } else {
            DrawClippedLine(m_painter, m_pen, m_pos, CPoint(x, y));
        }
    }
    m_pos = CPoint(x, y);
}

void CDC::Polyline(const CPoint* points, int count) {
    if (!points || count < 2 || !m_painter.isActive() || m_pen.style == PS_NULL) return;
    if (UsesPixelLines(m_painter, m_pen)) {
        // Each segment as LineTo draws it, so only the last point is left out; the dash
        // pattern runs on across the segments.
        QVector<QPoint> pixels;
        std::int64_t phase = 0;
        const QRect clip = DevicePixels(m_painter, 0);
        for (int i = 1; i < count; ++i)
            AppendClippedLinePixels(pixels, m_pen.style, points[i - 1], points[i], phase, clip);
        DrawPixels(m_painter, pixels, m_pen.color);
        return;
    }
    QVector<QPoint> pts;
    if (ToQtPoints(points, count, pts)) {
        m_painter.drawPolyline(pts.constData(), count);
        return;
    }
    // A point far off the device: segment by segment, each cut to it.
    for (int i = 1; i < count; ++i) DrawClippedLine(m_painter, m_pen, points[i - 1], points[i]);
}

void CDC::Polygon(const CPoint* points, int count) {
    if (!points || count < 2 || !m_painter.isActive()) return;
    QVector<QPoint> pts;
    if (ToQtPoints(points, count, pts)) {
        m_painter.drawPolygon(pts.constData(), count);
        return;
    }
    const QPolygonF kept = ClipPolygon(QPolygonF(QPolygon(pts)), DeviceBox(m_painter, ClipMargin(m_pen)));
    if (kept.size() >= 2) m_painter.drawPolygon(kept);
}

void CDC::Rectangle(int l, int t, int r, int b) {
    if (!m_painter.isActive() || r <= l || b <= t) return;
    // GDI's Rectangle covers [l, r) x [t, b) with the outline inside it.
    const QRect rect = ClampRectTo(l, t, r, b, DevicePixels(m_painter, ClipMargin(m_pen)));
    if (rect.isEmpty()) return;
    if (m_pen.style != PS_NULL && !IsRasterDevice(m_painter)) {
        // Vector devices (metafile, PDF) take it as one shape, filled and outlined.
        m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
        return;
    }
    if (!m_nullBrush) m_painter.fillRect(rect, ToQColor(m_brushColor));
    if (m_pen.style != PS_NULL) {
        QPainter::RenderHints hints = m_painter.renderHints();
        m_painter.setBrush(Qt::NoBrush);
        m_painter.drawRect(rect.adjusted(0, 0, -1, -1));
        ApplyBrush();
        m_painter.setRenderHints(hints);
    }
}

void CDC::Ellipse(int l, int t, int r, int b) {
    if (!m_painter.isActive() || r <= l || b <= t) return;
    // Kept to sizes the rasteriser's fixed-point numbers hold.
    const QRect rect = ClampRectTo(l, t, r, b, QRect(QPoint(-kFar, -kFar), QPoint(kFar, kFar)));
    if (!rect.isEmpty()) m_painter.drawEllipse(rect.adjusted(0, 0, -1, -1));
}

template <typename Draw>
bool CDC::DrawPerVisibleRect(const QRect& logical, Draw draw) {
    // A region of one rectangle is a rectangular clip already.
    if (!m_hasPaintRegion || m_paintRegion.rectCount() <= 1 || m_painter.hasClipping()) return false;
    const QTransform& m = m_painter.transform();
    if (m.type() > QTransform::TxTranslate) return false;
    const int dx = int(m.dx()), dy = int(m.dy());
    if (double(dx) != m.dx() || double(dy) != m.dy()) return false;
    const QRegion part = m_paintRegion.intersected(logical.translated(dx, dy));
    for (const QRect& device : part) {
        const QRect rect = device.translated(-dx, -dy);
        m_painter.setClipRect(rect);
        draw(rect);
    }
    m_painter.setClipping(false);
    return true;
}

void CDC::FillSolidRect(const CRect& r, COLORREF color) {
    if (!m_painter.isActive() || r.IsRectEmpty()) return;
    const QRect rect = ClampRectTo(r.left, r.top, r.right, r.bottom, DevicePixels(m_painter, 1));
    if (rect.isEmpty()) return;
    const QColor c = ToQColor(color);
    if (!DrawPerVisibleRect(rect, [&](const QRect& part) { m_painter.fillRect(part, c); })) m_painter.fillRect(rect, c);
}

void CDC::FrameRect(const CRect& r, COLORREF color) {
    if (!m_painter.isActive() || r.IsRectEmpty()) return;
    // Cut to the device widened by a pixel: a cut edge lands outside it.
    const QRect f = ClampRectTo(r.left, r.top, r.right, r.bottom, DevicePixels(m_painter, 1));
    if (f.isEmpty()) return;
    const QColor c = ToQColor(color);
    m_painter.fillRect(QRect(f.left(), f.top(), f.width(), 1), c);
    m_painter.fillRect(QRect(f.left(), f.bottom(), f.width(), 1), c);
    m_painter.fillRect(QRect(f.left(), f.top(), 1, f.height()), c);
    m_painter.fillRect(QRect(f.right(), f.top(), 1, f.height()), c);
}

void CDC::SetPixel(int x, int y, COLORREF color) {
    if (!m_painter.isActive()) return;
    m_painter.fillRect(QRect(x, y, 1, 1), ToQColor(color));
}

CSize CDC::GetTextExtent(const CString& text) const {
    const QFontMetrics& fm = Metrics();
    return CSize(fm.horizontalAdvance(text), fm.height());
}

int CDC::TextHeight() const { return Metrics().height(); }
int CDC::TextAscent() const { return Metrics().ascent(); }

void CDC::TextOut(int x, int y, const CString& text) {
    if (!m_painter.isActive() || text.isEmpty()) return;
    const QFontMetrics& fm = Metrics();
    const int w = fm.horizontalAdvance(text);
    std::int64_t l = x, t = y;
    if ((m_textAlign & TA_CENTER) == TA_CENTER) l -= w / 2;
    else if (m_textAlign & TA_RIGHT) l -= w;
    if ((m_textAlign & TA_BASELINE) == TA_BASELINE) t -= fm.ascent();
    else if (m_textAlign & TA_BOTTOM) t -= fm.height();
    if (std::abs(l) > kFar || std::abs(t) > kFar) return;  // off every device
    const int left = int(l), top = int(t);
    if (m_bkMode == OPAQUE) m_painter.fillRect(QRect(left, top, w, fm.height()), ToQColor(m_bkColor));
    const QPen saved = m_painter.pen();
    m_painter.setPen(ToQColor(m_textColor));
    m_painter.drawText(QPoint(left, top + fm.ascent()), text);
    m_painter.setPen(saved);
}

int CDC::DrawText(const CString& original, CRect& rect, unsigned format) {
    const QFontMetrics& fm = Metrics();
    int flags = 0;
    if (format & DT_CENTER) flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT) flags |= Qt::AlignRight;
    else flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        if (format & DT_VCENTER) flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM) flags |= Qt::AlignBottom;
        else flags |= Qt::AlignTop;
    } else {
        flags |= Qt::AlignTop;
    }
    // A box far off the device is kept to coordinates whose differences fit.
    const auto near = [](int v) { return std::clamp(v, -kFar, kFar); };
    const int l = near(rect.left), t = near(rect.top), r = near(rect.right), b = near(rect.bottom);
    const QRect box(l, t, r - l, b - t);
    // Lines break between words only (Qt's own wrapping would also break after the "." of
    // a number): the text is broken here and drawn line by line.
    const bool breakLines = (format & DT_WORDBREAK) && !(format & DT_SINGLELINE);
    const CString text = breakLines ? BreakIntoLines(fm, original, r - l) : original;
    if (format & DT_CALCRECT) {
        const QRect needed = fm.boundingRect(QRect(l, t, 100000, 100000), flags, text);
        rect.right = SaturatingInt(std::int64_t(rect.left) + needed.width());
        rect.bottom = SaturatingInt(std::int64_t(rect.top) + needed.height());
        return needed.height();
    }
    if (!m_painter.isActive()) return 0;
    const QRect used = fm.boundingRect(box, flags, text);
    if (m_bkMode == OPAQUE) m_painter.fillRect(used.intersected(box), ToQColor(m_bkColor));
    const QPen saved = m_painter.pen();
    m_painter.setPen(ToQColor(m_textColor));
    if (!(format & DT_NOCLIP)) {
        m_painter.save();
        m_painter.setClipRect(box, Qt::IntersectClip);
        m_painter.drawText(box, flags, text);
        m_painter.restore();
    } else {
        m_painter.drawText(box, flags | Qt::TextDontClip, text);
    }
    m_painter.setPen(saved);
    return used.height();
}

CPoint CDC::SetViewportOrg(int x, int y) {
    const CPoint old = m_origin;
    m_origin = CPoint(x, y);
    if (m_painter.isActive()) m_painter.setTransform(QTransform::fromTranslate(x, y));
    return old;
}

void CDC::IntersectClipRect(const CRect& r) {
    if (!m_painter.isActive()) return;
    m_painter.setClipRect(QRect(r.left, r.top, std::max(0, r.Width()), std::max(0, r.Height())), Qt::IntersectClip);
}

void CDC::RemoveClip() {
    if (m_painter.isActive()) m_painter.setClipping(false);
}

void CDC::SetPaintRegion(const QRegion& device) {
    m_paintRegion = device;
    m_hasPaintRegion = true;
}

bool CDC::RectVisible(const CRect& r) const {
    if (!m_painter.isActive() || r.Width() <= 0 || r.Height() <= 0) return false;
    const QRect logical(r.left, r.top, r.Width(), r.Height());
    if (m_painter.hasClipping() && !m_painter.clipRegion().intersects(logical)) return false;
    return !m_hasPaintRegion || m_paintRegion.intersects(m_painter.transform().mapRect(logical));
}

int CDC::MaxCharWidth() const { return Metrics().maxWidth(); }

void CDC::BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, unsigned rop) {
    if (!m_painter.isActive() || src.isNull() || w <= 0 || h <= 0) return;
    const QPainter::CompositionMode old = m_painter.compositionMode();
    if (rop == SRCINVERT) m_painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    else if (rop == SRCAND) m_painter.setCompositionMode(QPainter::RasterOp_SourceAndDestination);
    const auto copy = [&](const QRect& part) {
        m_painter.drawImage(part.topLeft(), src, QRect(sx + part.x() - x, sy + part.y() - y, part.width(), part.height()));
    };
    const QRect target = QRect(x, y, w, h).intersected(QRect(x - sx, y - sy, src.width(), src.height()));
    if (target.isEmpty()) {
        m_painter.setCompositionMode(old);
        return;
    }
    if (!DrawPerVisibleRect(target, copy)) m_painter.drawImage(QPoint(x, y), src, QRect(sx, sy, w, h));
    m_painter.setCompositionMode(old);
}

void CDC::StretchBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, int sw, int sh) {
    if (!m_painter.isActive() || src.isNull() || w <= 0 || h <= 0 || sw <= 0 || sh <= 0) return;
    m_painter.drawImage(QRect(x, y, w, h), src, QRect(sx, sy, sw, sh));
}

void InstallFontSubstitutions() {
    ++g_fontGeneration;
    const QStringList latin = {"Liberation Sans", "DejaVu Sans"};
    const QStringList mono = {"Liberation Mono", "DejaVu Sans Mono"};
    const QStringList cjk = {"WenQuanYi Zen Hei", "WenQuanYi Zen Hei Sharp", "AR PL UMing CN"};
    QFont::insertSubstitutions("Arial", latin + cjk);
    QFont::insertSubstitutions("Tahoma", latin + cjk);
    QFont::insertSubstitutions("MS Shell Dlg", latin + cjk);
    QFont::insertSubstitutions("courier new", mono + cjk);
    QFont::insertSubstitutions("Courier New", mono + cjk);
    QFont::insertSubstitutions(QString::fromUtf8("新宋体"), cjk + latin);
    QFont::insertSubstitutions(QString::fromUtf8("宋体"), cjk + latin);
}
