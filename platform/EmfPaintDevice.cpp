/*
 * Records QPainter drawing as an enhanced metafile, in memory until the picture is finished. Open
 * starts a recording; a painter on the device then reaches EmfPaintEngine, whose draw methods
 * first write whatever clip, pen, brush, font or colour has changed and then the record of the
 * shape itself. These records gather in one RecordBuffer, which also counts them and unites the
 * area they cover. Finish needs that count and area for the header, so it builds the header last,
 * puts it before the body, adds the end record and writes the whole to the path or keeps it as
 * bytes. Finish, Discard and a new Open empty the recording.
 */
#include "platform/EmfPaintDevice.h"

#include "platform/Colors.h"
#include "platform/WholeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPaintEngine>
#include <QPainterPath>
#include <QTextItem>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>

namespace {

// Record types of the enhanced-metafile format.
enum : quint32 {
    EMR_HEADER = 1,
    EMR_POLYGON = 3,
    EMR_POLYLINE = 4,
    EMR_EOF = 14,
    EMR_SETPIXELV = 15,
    EMR_SETMAPMODE = 17,
    EMR_SETBKMODE = 18,
    EMR_SETPOLYFILLMODE = 19,
    EMR_SETTEXTALIGN = 22,
    EMR_SETTEXTCOLOR = 24,
    EMR_MOVETOEX = 27,
    EMR_INTERSECTCLIPRECT = 30,
    EMR_SELECTOBJECT = 37,
    EMR_CREATEPEN = 38,
    EMR_CREATEBRUSHINDIRECT = 39,
    EMR_DELETEOBJECT = 40,
    EMR_ELLIPSE = 42,
    EMR_RECTANGLE = 43,
    EMR_LINETO = 54,
    EMR_EXTSELECTCLIPRGN = 75,
    EMR_STRETCHDIBITS = 81,
    EMR_EXTCREATEFONTINDIRECTW = 82,
    EMR_EXTTEXTOUTW = 84,
    EMR_POLYGON16 = 86,
    EMR_POLYLINE16 = 87,
    EMR_EXTCREATEPEN = 95,
};

// Put stores it little-endian, so the file holds the bytes 20 45 4D 46, a space followed by EMF.
constexpr quint32 kSignature = 0x464D4520;  // " EMF"
constexpr quint32 kHeaderSize = 108;        // the header with both extensions
// Stock objects have the top bit set in their handle, so they cannot collide with the slots 1 to 3
// below. They need no create record and are not deleted.
constexpr quint32 kStockNullBrush = 0x80000005;
constexpr quint32 kStockBlackPen = 0x80000007;
constexpr quint32 kStockNullPen = 0x80000008;
constexpr quint32 kStockSystemFont = 0x8000000D;
// Object-table slots: one pen, one brush and one font are alive at a time.
constexpr quint32 kPenSlot = 1, kBrushSlot = 2, kFontSlot = 3, kHandleCount = 4;

constexpr quint32 PS_SOLID_ = 0, PS_DASH_ = 1, PS_DOT_ = 2, PS_DASHDOT_ = 3, PS_DASHDOTDOT_ = 4;
constexpr quint32 PS_GEOMETRIC_ = 0x10000, PS_ENDCAP_SQUARE_ = 0x100, PS_ENDCAP_FLAT_ = 0x200;
constexpr quint32 PS_JOIN_BEVEL_ = 0x1000, PS_JOIN_MITER_ = 0x2000;
constexpr quint32 MM_TEXT_ = 1, TRANSPARENT_ = 1, TA_BASELINE_ = 24, ALTERNATE_ = 1, WINDING_ = 2;
constexpr quint32 RGN_AND_ = 1, RGN_COPY_ = 5, DEFAULT_CHARSET_ = 1, GM_COMPATIBLE_ = 1;
constexpr quint32 SRCCOPY_ = 0x00CC0020;

// The body of the file as it is recorded: records appended one after another, each
// padded to four bytes, with the union of what they cover (inclusive device units).
class RecordBuffer {
public:
    // Starts a record with its type and a zero in place of its size, which is not known yet. There
    // is one m_start, so records cannot nest: End must come before the next Begin.
    void Begin(quint32 type) {
        m_start = m_data.size();
        Put(type);
        Put(quint32(0));
    }
    void End() {
        while (m_data.size() % 4) m_data.append('\0');
        // The size sits four bytes into the record and counts type, size field and padding. A
        // record with two 32-bit values is 4 + 4 + 8 = 16 bytes. It is patched after the padding
        // because a reader finds the next record by adding this size.
        qToLittleEndian<quint32>(quint32(m_data.size() - m_start), m_data.data() + m_start + 4);
        ++m_count;
    }
    void Put(quint32 v) {
        char b[4];
        qToLittleEndian<quint32>(v, b);
        m_data.append(b, 4);
    }
    void Put(qint32 v) { Put(quint32(v)); }
    void Put16(qint16 v) {
        char b[2];
        qToLittleEndian<qint16>(v, b);
        m_data.append(b, 2);
    }
    // Copies the bit pattern of the float; passing the float to Put would convert it to an
    // integer.
    void PutFloat(float v) {
        quint32 bits;
        std::memcpy(&bits, &v, 4);
        Put(bits);
    }
    void PutBytes(const char* data, qsizetype n) { m_data.append(data, n); }
    void PutRect(const QRect& r) {  // RECTL, inclusive
        Put(qint32(r.left()));
        Put(qint32(r.top()));
        Put(qint32(r.right()));
        Put(qint32(r.bottom()));
    }
    qsizetype Offset() const { return m_data.size() - m_start; }

    // Empty rectangles are ignored, so a shape that is clipped away entirely does not stretch the
    // bounds. If nothing is covered, the bounds stay empty and Finish writes the header's empty
    // form.
    void Cover(const QRect& r) {
        if (!r.isEmpty()) m_bounds = m_bounds.isEmpty() ? r : m_bounds.united(r);
    }

    const QByteArray& Data() const { return m_data; }
    quint32 Count() const { return m_count; }
    QRect Bounds() const { return m_bounds; }
    void Clear() {
        m_data.clear();
        m_count = 0;
        m_bounds = QRect();
    }

private:
    QByteArray m_data;
    qsizetype m_start = 0;
    quint32 m_count = 0;
    QRect m_bounds;
};

// Decides between the 16-bit and 32-bit poly records. One point outside -32768 to 32767 sends the
// whole figure to the 32-bit form, since Put16 would cut its coordinate.
bool FitsInt16(const QPolygon& points) {
    for (const QPoint& p : points)
        if (p.x() < -32768 || p.x() > 32767 || p.y() < -32768 || p.y() > 32767) return false;
    return true;
}

// A pen or brush as the file holds it; equal keys need no new object.
struct PenKey {
    // Holds the dash style and, for pens wider than 1, the geometric flag with cap and join bits.
    // SelectPen picks the kind of create record by that flag.
    quint32 style = PS_SOLID_;
    qint32 width = 0;
    COLORREF color = 0;
    bool operator==(const PenKey&) const = default;
};
struct BrushKey {
    COLORREF color = 0;
    bool operator==(const BrushKey&) const = default;
};
// The height is already scaled to device pixels and the face already cut to its stored length, so
// fonts that would give the same record compare equal, and a change of scale makes a new object.
struct FontKey {
    qint32 height = 0;
    qint32 weight = 400;
    bool italic = false, underline = false, strikeOut = false;
    QString face;
    bool operator==(const FontKey&) const = default;
};

bool IsTransparent(const QColor& c) { return c.alpha() == 0; }

// The pen style of a Qt dash pattern: the drawing context's patterns (18 on 6 off, 3 on
// 3 off) are GDI's dash and dot.
quint32 PenStyleOf(const QPen& pen) {
    switch (pen.style()) {
    case Qt::DashLine: return PS_DASH_;
    case Qt::DotLine: return PS_DOT_;
    case Qt::DashDotLine: return PS_DASHDOT_;
    case Qt::DashDotDotLine: return PS_DASHDOTDOT_;
    case Qt::CustomDashLine: {
        const QList<qreal> pattern = pen.dashPattern();
        // Two equal lengths such as 3 and 3 count as dots. Other patterns, such as 18 and 6 or one
        // with four entries, become dashes, so the exact lengths do not reach the file.
        if (pattern.size() == 2 && pattern[0] == pattern[1]) return PS_DOT_;
        return PS_DASH_;
    }
    default: return PS_SOLID_;
    }
}

}  // namespace

// Turns Qt's paint calls into records. It keeps two sets of state: what the painter wants now
// (transform, pen, brush, clip) and what the file already holds (selected handles, objects in the
// slots, text colour, fill mode, written clip). A draw method writes just the difference, so a
// record written around the Select and Sync helpers would make the second set wrong for later
// shapes.
class EmfPaintEngine : public QPaintEngine {
public:
    // By claiming transforms for primitives and pixmaps, the engine receives logical coordinates
    // and has to map them itself. A new draw method must therefore go through Map or m_transform,
    // or its shapes land in the wrong place.
    explicit EmfPaintEngine(const EmfPaintDevice* device)
        : QPaintEngine(PrimitiveTransform | PixmapTransform | PainterPaths), m_device(device) {}

    bool begin(QPaintDevice*) override {
        // A new painter starts from the file's state as it stands; the object cache
        // stays valid since the records before are kept.
        m_transform = QTransform();
        // Only the painter's clip is dropped here. m_writtenClip still tells what the file holds,
        // so if an earlier painter left a clip there, the next SyncClip sees the difference and
        // lifts it.
        m_clipEnabled = false;
        m_clip.reset();
        if (!m_started) WriteDefaults();
        return true;
    }
    // Ending a painter writes nothing; Finish completes the picture. Several painters can thus
    // draw one after another into the same recording.
    bool end() override { return true; }
    Type type() const override { return User; }

    void updateState(const QPaintEngineState& state) override {
        const DirtyFlags f = state.state();
        // The transform is taken over before the clips below, which are mapped with it into device
        // pixels. With the order reversed, a clip set together with a new transform would be
        // placed by the old one.
        if (f & DirtyTransform) m_transform = state.transform();
        if (f & DirtyPen) m_pen = state.pen();
        if (f & DirtyBrush) m_brush = state.brush();
        if (f & DirtyFont) m_font = state.font();
        if (f & DirtyClipEnabled) m_clipEnabled = state.isClipEnabled();
        if (f & DirtyClipRegion) CombineClip(state.clipOperation(), m_transform.map(state.clipRegion()));
        if (f & DirtyClipPath) {
            const QPainterPath path = m_transform.map(state.clipPath());
            CombineClip(state.clipOperation(), QRegion(path.toFillPolygon().toPolygon(), path.fillRule()));
        }
    }

    void drawLines(const QLineF* lines, int count) override {
        // Tests for a visible pen come before SyncClip and SelectPen, so an invisible shape leaves
        // no state records behind.
        if (!HasPen()) return;
        SyncClip();
        SelectPen();
        for (int i = 0; i < count; ++i) {
            const QPoint a = Map(lines[i].p1()), b = Map(lines[i].p2());
            m_out.Begin(EMR_MOVETOEX);
            m_out.Put(qint32(a.x()));
            m_out.Put(qint32(a.y()));
            m_out.End();
            m_out.Begin(EMR_LINETO);
            m_out.Put(qint32(b.x()));
            m_out.Put(qint32(b.y()));
            m_out.End();
            Cover(QRect(a, b).normalized(), true);
        }
    }

    void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
        if (count < 2) return;
        QPolygon mapped(count);
        // The points are mapped here, once; WritePoly expects device coordinates and does not map
        // again.
        for (int i = 0; i < count; ++i) mapped[i] = Map(points[i]);
        if (mode == PolylineMode) {
            if (!HasPen()) return;
            SyncClip();
            SelectPen();
            WritePoly(mapped, false);
            return;
        }
        if (!HasPen() && !HasBrush()) return;
        SyncClip();
        SelectPen();
        SelectBrush();
        // The fill mode is written for closed figures alone, since a polyline has no inside. Modes
        // other than odd-even, the convex one included, use the winding rule.
        SetFillMode(mode == OddEvenMode ? ALTERNATE_ : WINDING_);
        WritePoly(mapped, true);
    }

    void drawRects(const QRectF* rects, int count) override {
        if (!HasPen() && !HasBrush()) return;
        // The rectangle and ellipse records hold an upright box, which cannot express rotation or
        // shear. Such rectangles go out as polygons, and ellipses as paths.
        if (m_transform.type() > QTransform::TxScale) {  // rotated: as polygons
            for (int i = 0; i < count; ++i) {
                const QPolygonF poly(rects[i]);
                // A polygon made from a rectangle has five points, the last repeating the first.
                // It is left out because the polygon record closes the figure itself.
                drawPolygon(poly.constData(), int(poly.size()) - 1, WindingMode);
            }
            return;
        }
        SyncClip();
        SelectPen();
        SelectBrush();
        for (int i = 0; i < count; ++i) WriteBox(EMR_RECTANGLE, rects[i]);
    }

    void drawEllipse(const QRectF& rect) override {
        if (!HasPen() && !HasBrush()) return;
        if (m_transform.type() > QTransform::TxScale) {
            QPainterPath path;
            path.addEllipse(rect);
            // The path is passed on unmapped, since drawPath applies the transform itself.
            drawPath(path);
            return;
        }
        SyncClip();
        SelectPen();
        SelectBrush();
        WriteBox(EMR_ELLIPSE, rect);
    }

    void drawPoints(const QPointF* points, int count) override {
        if (!HasPen()) return;
        SyncClip();
        const COLORREF color = FromQColor(m_pen.color());
        for (int i = 0; i < count; ++i) {
            const QPoint p = Map(points[i]);
            m_out.Begin(EMR_SETPIXELV);
            m_out.Put(qint32(p.x()));
            m_out.Put(qint32(p.y()));
            m_out.Put(quint32(color));
            m_out.End();
            Cover(QRect(p, QSize(1, 1)), false);
        }
    }

    void drawPath(const QPainterPath& path) override {
        // Mapping comes first, so curves are flattened at device size and keep their smoothness
        // when the transform enlarges them.
        const QPainterPath mapped = m_transform.map(path);
        SyncClip();
        if (HasBrush()) {
            // Fill and outline are written apart. A polygon record would also stroke the closing
            // edge of an open subpath and the joins between combined subpaths, so the fill uses
            // the null pen and the outline follows as open polylines.
            SelectNullPen();
            SelectBrush();
            SetFillMode(path.fillRule() == Qt::OddEvenFill ? ALTERNATE_ : WINDING_);
            for (const QPolygonF& poly : mapped.toFillPolygons()) WritePoly(poly.toPolygon(), true);
        }
        if (HasPen()) {
            SelectPen();
            for (const QPolygonF& poly : mapped.toSubpathPolygons()) WritePoly(poly.toPolygon(), false);
        }
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        const QString text = item.text();
        // Qt draws text in the pen's colour, so a missing or fully transparent pen means there is
        // no text to see.
        if (text.isEmpty() || !HasPen()) return;
        SyncClip();
        SelectFont(item.font());
        const COLORREF color = FromQColor(m_pen.color());
        // An empty m_textColor means that no colour has been recorded yet, so the first text
        // writes one even when it is black.
        if (!m_textColor || *m_textColor != color) {
            m_out.Begin(EMR_SETTEXTCOLOR);
            m_out.Put(quint32(color));
            m_out.End();
            m_textColor = color;
        }
        const QPoint origin = Map(p);
        const double scale = LengthScale();
        // Inter-character advances from the layout Qt made, so the text keeps its width in
        // every reader; a surrogate pair takes its advance on the first unit.
        const QFontMetricsF metrics(item.font());
        const int n = int(text.size());
        std::vector<double> advances(n, 0.0);
        double sum = 0;
        for (int i = 0; i < n; ++i) {
            const bool pair = text[i].isHighSurrogate() && i + 1 < n && text[i + 1].isLowSurrogate();
            advances[i] = metrics.horizontalAdvance(text.mid(i, pair ? 2 : 1));
            sum += advances[i];
            if (pair) ++i;
        }
        const double width = item.width() > 0 ? item.width() : sum;
        // Spreads the difference between the laid-out width and the sum of single advances, such
        // as kerning, evenly over the text. With a sum of 20 and a width of 21, each advance grows
        // by 1.05. A sum of 0 leaves them as they are.
        const double stretch = sum > 0 ? width / sum : 1.0;
        std::vector<qint32> dx(n);
        double at = 0;
        int placed = 0;
        for (int i = 0; i < n; ++i) {
            at += advances[i] * stretch * scale;
            // Rounds the running position instead of each advance, so errors do not add up. Three
            // advances of 5.4 end at 5.4, 10.8 and 16.2, rounded 5, 11 and 16, which gives steps
            // of 5, 6 and 5. Rounding singly would give 15 in all.
            const int next = int(std::lround(at));
            dx[i] = next - placed;
            placed = next;
        }
        // The origin lies on the baseline, so the top of the box is the ascent above it. Width and
        // height are at least 1, so text without any advance still has a box.
        const QRect box(origin.x(), origin.y() - int(std::ceil(item.ascent() * scale)), std::max(1, placed),
                        std::max(1, int(std::ceil((item.ascent() + item.descent()) * scale))));

        // The fixed part of the record takes 76 bytes, counted from its type field, so adding a
        // field above the string would shift both offsets.
        const quint32 stringOffset = 76;
        const quint32 stringBytes = quint32(n) * 2;
        // The advances start at a multiple of four. Three characters take 6 bytes, rounded up to
        // 8, so the advances begin at 76 + 8 = 84; the extra zero unit written for odd lengths
        // fills that gap.
        const quint32 dxOffset = stringOffset + ((stringBytes + 3) & ~3u);
        m_out.Begin(EMR_EXTTEXTOUTW);
        m_out.PutRect(box);
        m_out.Put(GM_COMPATIBLE_);
        m_out.PutFloat(0.0f);  // exScale, eyScale: unused in the compatible mode
        m_out.PutFloat(0.0f);
        m_out.Put(qint32(origin.x()));  // the reference point: the baseline's left end
        m_out.Put(qint32(origin.y()));
        m_out.Put(quint32(n));
        m_out.Put(stringOffset);
        m_out.Put(quint32(0));  // options
        m_out.PutRect(QRect());  // no clipping or opaque rectangle
        m_out.Put(dxOffset);
        for (QChar c : text) m_out.Put16(qint16(c.unicode()));
        if (n % 2) m_out.Put16(0);
        for (qint32 d : dx) m_out.Put(d);
        m_out.End();
        Cover(box, false);
    }

    void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
        drawImage(r, pm.toImage(), sr, Qt::AutoColor);
    }

    void drawImage(const QRectF& r, const QImage& image, const QRectF& sr, Qt::ImageConversionFlags) override {
        QImage source = image.copy(sr.toAlignedRect());
        if (source.isNull() || source.width() <= 0 || source.height() <= 0) return;
        if (source.hasAlphaChannel()) {  // a device-independent bitmap has no alpha: lay it on white
            QImage flat(source.size(), QImage::Format_RGB32);
            flat.fill(Qt::white);
            QPainter painter(&flat);
            painter.drawImage(0, 0, source);
            painter.end();
            source = flat;
        }
        // This format stores blue, green, red in memory, the byte order of a 24-bit bitmap, so
        // rows can be copied unchanged below.
        source = source.convertToFormat(QImage::Format_BGR888);
        const QRect target = m_transform.mapRect(r).toRect();
        if (target.width() <= 0 || target.height() <= 0) return;
        SyncClip();
        const qint32 w = source.width(), h = source.height();
        // Bitmap rows are padded to four bytes. A width of 5 gives 15 bytes of pixels, (15 + 3) &
        // ~3 = 16 bytes in the row and one byte of padding.
        const quint32 rowBytes = (quint32(w) * 3 + 3) & ~3u;
        const quint32 bitsBytes = rowBytes * quint32(h);
        m_out.Begin(EMR_STRETCHDIBITS);
        m_out.PutRect(target);
        m_out.Put(qint32(target.x()));
        m_out.Put(qint32(target.y()));
        m_out.Put(qint32(0));  // source origin and extent
        m_out.Put(qint32(0));
        m_out.Put(w);
        m_out.Put(h);
        // The bitmap header follows the 80 fixed bytes of this record, and the pixels follow its
        // 40 bytes at 120. The fields must be written in exactly this order and number for the
        // offsets to hold.
        m_out.Put(quint32(80));   // bitmap header offset and size
        m_out.Put(quint32(40));
        m_out.Put(quint32(120));  // bits offset and size
        m_out.Put(bitsBytes);
        m_out.Put(quint32(0));    // DIB_RGB_COLORS
        m_out.Put(SRCCOPY_);
        m_out.Put(qint32(target.width()));
        m_out.Put(qint32(target.height()));
        // BITMAPINFOHEADER: 24 bits per pixel, bottom-up rows.
        m_out.Put(quint32(40));
        m_out.Put(w);
        m_out.Put(h);
        m_out.Put16(1);
        m_out.Put16(24);
        m_out.Put(quint32(0));
        m_out.Put(bitsBytes);
        for (int i = 0; i < 4; ++i) m_out.Put(quint32(0));
        const QByteArray padding(int(rowBytes) - w * 3, '\0');
        // A positive height in the bitmap header means that the bottom row is stored first, hence
        // the loop from the last row up.
        for (int y = h - 1; y >= 0; --y) {
            m_out.PutBytes(reinterpret_cast<const char*>(source.constScanLine(y)), qsizetype(w) * 3);
            m_out.PutBytes(padding.constData(), padding.size());
        }
        m_out.End();
        Cover(target, false);
    }

    RecordBuffer& Records() { return m_out; }

    // Forgets everything the file was known to hold, because the records that set it are gone. A
    // value kept here would make the next recording skip a create or select record that it needs.
    // The transform and the clip switch are reset by begin.
    void Reset() {
        m_out.Clear();
        m_started = false;
        m_selectedPen = m_selectedBrush = m_selectedFont = 0;
        m_penObject.reset();
        m_brushObject.reset();
        m_fontObject.reset();
        m_textColor.reset();
        m_fillMode = 0;
        m_writtenClip.reset();
        m_clip.reset();
    }

private:
    // The file's starting state: one unit a pixel, transparent text backgrounds (the
    // drawing context fills text cells itself), text placed by its baseline.
    void WriteDefaults() {
        // The defaults go in once per recording, however many painters begin on it; Reset clears
        // the flag for the next one.
        m_started = true;
        const std::pair<quint32, quint32> defaults[] = {
            {EMR_SETMAPMODE, MM_TEXT_}, {EMR_SETBKMODE, TRANSPARENT_}, {EMR_SETTEXTALIGN, TA_BASELINE_}};
        for (const auto& [type, value] : defaults) {
            m_out.Begin(type);
            m_out.Put(value);
            m_out.End();
        }
    }

    QPoint Map(const QPointF& p) const {
        const QPointF q = m_transform.map(p);
        return QPoint(int(std::lround(Clamp(q.x()))), int(std::lround(Clamp(q.y()))));
    }
    // Keeps the later conversion to int in range: infinities and NaN become 0, and larger values
    // stop at one thousand million either way, which a 32-bit int can hold.
    static double Clamp(double v) {
        if (!std::isfinite(v)) return 0;
        return std::clamp(v, -1.0e9, 1.0e9);
    }
    // How the transform stretches lengths (pen widths, font heights).
    double LengthScale() const {
        const double det = std::abs(m_transform.m11() * m_transform.m22() - m_transform.m12() * m_transform.m21());
        return det > 0 ? std::sqrt(det) : 1.0;
    }

    bool HasPen() const {
        return m_pen.style() != Qt::NoPen && m_pen.brush().style() != Qt::NoBrush && !IsTransparent(m_pen.color());
    }
    bool HasBrush() const { return m_brush.style() != Qt::NoBrush && !IsTransparent(m_brush.color()); }

    // Writes a select record only on a change. The value 0 stands for nothing known to be selected
    // and equals no handle used here, so setting it to 0 forces the record out.
    void Select(quint32 handle, quint32& selected) {
        if (selected == handle) return;
        m_out.Begin(EMR_SELECTOBJECT);
        m_out.Put(handle);
        m_out.End();
        selected = handle;
    }
    // Replaces the object in a slot: the slot's old object is deselected before it is
    // deleted, as GDI deletes no selected object.
    void BeginReplace(quint32 slot, bool exists, quint32 stock, quint32& selected) {
        if (!exists) return;
        if (selected == slot) Select(stock, selected);
        m_out.Begin(EMR_DELETEOBJECT);
        m_out.Put(slot);
        m_out.End();
    }

    PenKey CurrentPenKey() const {
        PenKey key;
        key.color = FromQColor(m_pen.color());
        double width = m_pen.widthF();
        if (!m_pen.isCosmetic()) width *= LengthScale();
        // Width 0 stays 0 and anything else up to 1 becomes 1. A pen of 2.5 under a scale of 2
        // becomes 5, while 1.4 rounds to 1 and so gets the plain style below. A cosmetic pen is
        // not scaled.
        key.width = width <= 1.0 ? (m_pen.widthF() == 0 ? 0 : 1) : qint32(std::lround(std::min(width, 1.0e6)));
        const quint32 dash = PenStyleOf(m_pen);
        if (key.width > 1) {
            // Wide pens are geometric, with the caps and joins of the Qt pen.
            quint32 cap = m_pen.capStyle() == Qt::FlatCap ? PS_ENDCAP_FLAT_
                          : m_pen.capStyle() == Qt::SquareCap ? PS_ENDCAP_SQUARE_ : 0;
            quint32 join = m_pen.joinStyle() == Qt::MiterJoin || m_pen.joinStyle() == Qt::SvgMiterJoin
                               ? PS_JOIN_MITER_
                               : m_pen.joinStyle() == Qt::BevelJoin ? PS_JOIN_BEVEL_ : 0;
            // A solid pen with flat caps and mitred joins gives 0x10000 | 0x200 | 0x2000 =
            // 0x12200. Round caps and joins are the zero bits.
            key.style = PS_GEOMETRIC_ | cap | join | dash;
        } else {
            key.style = dash;
        }
        return key;
    }

    void SelectNullPen() { Select(kStockNullPen, m_selectedPen); }

    void SelectPen() {
        if (!HasPen()) {
            SelectNullPen();
            return;
        }
        const PenKey key = CurrentPenKey();
        // The object in the slot is still the right one, so it needs at most a select record, for
        // example after a fill has switched to the null pen.
        if (m_penObject && *m_penObject == key) {
            Select(kPenSlot, m_selectedPen);
            return;
        }
        BeginReplace(kPenSlot, m_penObject.has_value(), kStockBlackPen, m_selectedPen);
        if (key.style & PS_GEOMETRIC_) {
            m_out.Begin(EMR_EXTCREATEPEN);
            m_out.Put(kPenSlot);
            m_out.Put(quint32(0));  // no brush bitmap: offBmi, cbBmi, offBits, cbBits
            m_out.Put(quint32(0));
            m_out.Put(quint32(0));
            m_out.Put(quint32(0));
            m_out.Put(key.style);
            m_out.Put(quint32(key.width));
            m_out.Put(quint32(0));  // BS_SOLID
            m_out.Put(quint32(key.color));
            m_out.Put(quint32(0));  // hatch
            m_out.Put(quint32(0));  // no style entries
        } else {
            m_out.Begin(EMR_CREATEPEN);
            m_out.Put(kPenSlot);
            m_out.Put(key.style);
            m_out.Put(qint32(key.width));
            m_out.Put(qint32(0));
            m_out.Put(quint32(key.color));
        }
        m_out.End();
        m_penObject = key;
        // The slot now holds a different object under the same handle. Clearing the selection
        // makes sure that Select writes its record for it.
        m_selectedPen = 0;
        Select(kPenSlot, m_selectedPen);
    }

    void SelectBrush() {
        if (!HasBrush()) {
            // The brush object stays in its slot, so a later fill in the same colour just selects
            // it again.
            Select(kStockNullBrush, m_selectedBrush);
            return;
        }
        // Only solid brushes are kept; a pattern draws in its colour.
        const BrushKey key{FromQColor(m_brush.color())};
        if (m_brushObject && *m_brushObject == key) {
            Select(kBrushSlot, m_selectedBrush);
            return;
        }
        BeginReplace(kBrushSlot, m_brushObject.has_value(), kStockNullBrush, m_selectedBrush);
        m_out.Begin(EMR_CREATEBRUSHINDIRECT);
        m_out.Put(kBrushSlot);
        m_out.Put(quint32(0));  // BS_SOLID
        m_out.Put(quint32(key.color));
        m_out.Put(quint32(0));
        m_out.End();
        m_brushObject = key;
        m_selectedBrush = 0;
        Select(kBrushSlot, m_selectedBrush);
    }

    void SelectFont(const QFont& font) {
        FontKey key;
        // A font sized in points has no positive pixel size, so its size is converted with the
        // device's logical resolution: 12 points at 96 DPI are 16 pixels, written as height -16 at
        // scale 1.
        double pixels = font.pixelSize() > 0 ? font.pixelSize() : font.pointSizeF() * m_device->logicalDpiY() / 72.0;
        pixels *= LengthScale();
        // The minimum of 1 matters because a height of 0 asks GDI for its default size, not for
        // tiny text.
        key.height = -std::max(1, int(std::lround(std::min(pixels, 1.0e6))));  // character height
        key.weight = std::clamp(int(font.weight()), 0, 1000);
        key.italic = font.italic();
        key.underline = font.underline();
        key.strikeOut = font.strikeOut();
        // The face field has 32 units including the closing zero, so 31 are left for the name. The
        // loop below fills the rest with zeros.
        key.face = font.family().left(31);
        if (m_fontObject && *m_fontObject == key) {
            Select(kFontSlot, m_selectedFont);
            return;
        }
        BeginReplace(kFontSlot, m_fontObject.has_value(), kStockSystemFont, m_selectedFont);
        m_out.Begin(EMR_EXTCREATEFONTINDIRECTW);
        m_out.Put(kFontSlot);
        // LOGFONTW
        m_out.Put(key.height);
        m_out.Put(qint32(0));  // width
        m_out.Put(qint32(0));  // escapement
        m_out.Put(qint32(0));  // orientation
        m_out.Put(key.weight);
        const char flags[8] = {char(key.italic), char(key.underline), char(key.strikeOut), char(DEFAULT_CHARSET_),
                               0, 0, 0, 0};  // precisions, quality, pitch and family: defaults
        m_out.PutBytes(flags, 8);
        for (int i = 0; i < 32; ++i) m_out.Put16(qint16(i < key.face.size() ? key.face[i].unicode() : 0));
        m_out.End();
        m_fontObject = key;
        m_selectedFont = 0;
        Select(kFontSlot, m_selectedFont);
    }

    // m_fillMode starts at 0, which is neither of the two modes, so the first filled figure writes
    // its mode.
    void SetFillMode(quint32 mode) {
        if (m_fillMode == mode) return;
        m_out.Begin(EMR_SETPOLYFILLMODE);
        m_out.Put(mode);
        m_out.End();
        m_fillMode = mode;
    }

    // Polylines and polygons in 16-bit coordinates where they fit.
    void WritePoly(const QPolygon& points, bool closed) {
        if (points.size() < 2) return;
        const bool small = FitsInt16(points);
        const QRect bounds = points.boundingRect();
        m_out.Begin(closed ? (small ? EMR_POLYGON16 : EMR_POLYGON) : (small ? EMR_POLYLINE16 : EMR_POLYLINE));
        m_out.PutRect(bounds);
        m_out.Put(quint32(points.size()));
        for (const QPoint& p : points) {
            if (small) {
                m_out.Put16(qint16(p.x()));
                m_out.Put16(qint16(p.y()));
            } else {
                m_out.Put(qint32(p.x()));
                m_out.Put(qint32(p.y()));
            }
        }
        m_out.End();
        Cover(bounds, true);
    }

    // A Qt rectangle (outline through x .. x + w) as GDI's box, whose right and bottom
    // edges are left out: (x, y, x + w + 1, y + h + 1), with or without an outline.
    void WriteBox(quint32 type, const QRectF& rect) {
        // Normalizing turns a rectangle of negative width or height around first. A box at 10, 20
        // of size 30 by 40 is written as 10, 20, 41, 61, and its covered area runs to the last
        // pixels, 40 and 60.
        const QRectF r = m_transform.mapRect(rect.normalized());
        const QPoint tl = QPoint(int(std::lround(Clamp(r.left()))), int(std::lround(Clamp(r.top()))));
        const QPoint br = QPoint(int(std::lround(Clamp(r.right()))) + 1, int(std::lround(Clamp(r.bottom()))) + 1);
        m_out.Begin(type);
        m_out.Put(qint32(tl.x()));
        m_out.Put(qint32(tl.y()));
        m_out.Put(qint32(br.x()));
        m_out.Put(qint32(br.y()));
        m_out.End();
        Cover(QRect(tl, QPoint(br.x() - 1, br.y() - 1)), HasPen());
    }

    // Adds what a primitive covers to the header's bounds, widened by half the pen for
    // strokes and cut to the clip in force.
    void Cover(QRect r, bool stroked) {
        if (stroked && HasPen()) {
            // Half the pen width is added on all sides: a pen of 5 adds 2 pixels, a pen of 1 none.
            const int half = std::max(0, CurrentPenKey().width / 2);
            r.adjust(-half, -half, half, half);
        }
        if (r.width() <= 0) r.setWidth(1);
        if (r.height() <= 0) r.setHeight(1);
        // Cutting to the clip comes after the widening, so a thick stroke does not push the bounds
        // past the clip. The clip's bounding box is used, so with a clip of many rectangles the
        // bounds may be larger than what shows.
        if (m_clipEnabled && m_clip) r = r.intersected(m_clip->boundingRect());
        m_out.Cover(r);
    }

    void CombineClip(Qt::ClipOperation op, const QRegion& region) {
        switch (op) {
        case Qt::NoClip: m_clip.reset(); break;
        case Qt::ReplaceClip: m_clip = region; break;
        // Without an earlier clip, intersecting means the whole surface cut by the region, which
        // is the region itself.
        case Qt::IntersectClip: m_clip = m_clip ? m_clip->intersected(region) : region; break;
        }
    }

    // Writes the clip in force when it differs from the one the file holds: back to the
    // whole surface, then the rectangle (or the region's rectangles).
    void SyncClip() {
        // An empty optional means no clip at all, while an optional with an empty region means
        // that everything is clipped away. The two must stay apart.
        std::optional<QRegion> wanted;
        if (m_clipEnabled && m_clip) wanted = *m_clip;
        if (wanted == m_writtenClip) return;
        // A copy record without region data removes the clip. It has to come first because the
        // records below intersect, and without it a new clip could only shrink the old one.
        m_out.Begin(EMR_EXTSELECTCLIPRGN);
        m_out.Put(quint32(0));
        m_out.Put(RGN_COPY_);
        m_out.End();
        if (wanted) {
            if (wanted->rectCount() <= 1) {
                m_out.Begin(EMR_INTERSECTCLIPRECT);
                PutExclusiveRect(wanted->boundingRect());  // clipped to nothing: an empty box
                m_out.End();
            } else {
                const quint32 count = quint32(wanted->rectCount());
                m_out.Begin(EMR_EXTSELECTCLIPRGN);
                // The size covers a 32-byte region header and 16 bytes for each rectangle, so
                // three rectangles give 32 + 48 = 80.
                m_out.Put(32 + 16 * count);
                m_out.Put(RGN_AND_);
                m_out.Put(quint32(32));  // RGNDATAHEADER
                m_out.Put(quint32(1));   // RDH_RECTANGLES
                m_out.Put(count);
                m_out.Put(16 * count);
                PutExclusiveRect(wanted->boundingRect());
                for (const QRect& r : *wanted) PutExclusiveRect(r);
                m_out.End();
            }
        }
        m_writtenClip = wanted;
    }

    // A rectangle with GDI's right and bottom edges left out.
    void PutExclusiveRect(const QRect& r) {
        m_out.Put(qint32(r.left()));
        m_out.Put(qint32(r.top()));
        m_out.Put(qint32(r.isEmpty() ? r.left() : r.right() + 1));
        m_out.Put(qint32(r.isEmpty() ? r.top() : r.bottom() + 1));
    }

    // Not owned. The device owns the engine, so the pointer stays valid for the engine's life.
    const EmfPaintDevice* m_device;
    RecordBuffer m_out;
    bool m_started = false;
    QTransform m_transform;
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    bool m_clipEnabled = false;
    std::optional<QRegion> m_clip;         // the painter's clip, in device pixels
    std::optional<QRegion> m_writtenClip;  // the clip the file holds
    quint32 m_selectedPen = 0, m_selectedBrush = 0, m_selectedFont = 0;
    std::optional<PenKey> m_penObject;
    std::optional<BrushKey> m_brushObject;
    std::optional<FontKey> m_fontObject;
    std::optional<COLORREF> m_textColor;
    quint32 m_fillMode = 0;
};

EmfPaintDevice::EmfPaintDevice(const QString& path, QSize size, QRect frameHundredthsMm, Reference reference,
                               const QString& description)
    : m_path(path),
      m_size(size),
      m_frame(frameHundredthsMm),
      m_reference(reference),
      m_description(description),
      m_engine(std::make_unique<EmfPaintEngine>(this)) {}

// A recording that was not finished is dropped, and nothing is written to the path.
EmfPaintDevice::~EmfPaintDevice() { Discard(); }

// Starts an empty recording, dropping an unfinished one. It checks the size and the target but
// neither creates nor opens the file, so a path that cannot be written shows up only when Finish
// fails.
bool EmfPaintDevice::Open() {
    Discard();
    if (m_size.width() <= 0 || m_size.height() <= 0) return false;
    if (m_path.isEmpty()) {  // recorded into memory
        m_open = true;
        return true;
    }
    const QFileInfo info(m_path);
    if (info.exists() && !info.isFile()) return false;  // a folder, FIFO or device is no picture
    if (!info.absoluteDir().exists()) return false;
    m_open = true;
    return true;
}

bool EmfPaintDevice::IsOpen() const { return m_open; }

void EmfPaintDevice::Discard() {
    m_open = false;
    m_engine->Reset();
}

// Returns false without a successful Open, when the picture is too large for its size field, or
// when writing fails. Except in the first case, the recording is gone afterwards, so another try
// means opening and drawing again.
bool EmfPaintDevice::Finish() {
    if (!m_open) return false;
    RecordBuffer& body = m_engine->Records();
    RecordBuffer head;
    const quint32 descriptionChars = quint32(m_description.size());
    // The header's size must be known before it is written. Five characters take 10 bytes, rounded
    // to 12, which makes 108 + 12 = 120; End pads the header record to the same length.
    const quint32 descriptionBytes = (descriptionChars * 2 + 3) & ~3u;
    const quint32 headerSize = kHeaderSize + descriptionBytes;
    // The 20 bytes are the end record: type, size and its three values. The sum is formed in 64
    // bits so that a picture over the 32-bit limit is noticed and does not wrap round.
    const quint64 total = quint64(headerSize) + quint64(body.Data().size()) + 20;
    if (total > std::numeric_limits<quint32>::max()) {
        Discard();
        return false;
    }
    head.Begin(EMR_HEADER);
    // Bounds of what was drawn, inclusive; an empty picture has right < left.
    const QRect bounds = body.Bounds();
    if (bounds.isEmpty()) head.PutRect(QRect(QPoint(0, 0), QPoint(-1, -1)));
    else head.PutRect(bounds);
    head.Put(qint32(m_frame.left()));
    head.Put(qint32(m_frame.top()));
    head.Put(qint32(m_frame.right()));
    head.Put(qint32(m_frame.bottom()));
    head.Put(kSignature);
    head.Put(quint32(0x10000));
    head.Put(quint32(total));
    head.Put(body.Count() + 2);  // with the header and the end-of-file record
    // One more than the three slots in use, because index 0 of the object table is reserved.
    head.Put16(qint16(kHandleCount));
    head.Put16(0);
    head.Put(descriptionChars);
    // The description follows directly after the fixed header; without one, the offset is 0 as
    // well as the length.
    head.Put(descriptionChars ? kHeaderSize : 0u);
    head.Put(quint32(0));  // palette entries
    head.Put(qint32(m_reference.pixels.width()));
    head.Put(qint32(m_reference.pixels.height()));
    head.Put(qint32(m_reference.millimetres.width()));
    head.Put(qint32(m_reference.millimetres.height()));
    head.Put(quint32(0));  // no pixel format, no OpenGL
    head.Put(quint32(0));
    head.Put(quint32(0));
    // The reference size again, in micrometres.
    head.Put(qint32(m_reference.millimetres.width() * 1000));
    head.Put(qint32(m_reference.millimetres.height() * 1000));
    for (QChar c : m_description) head.Put16(qint16(c.unicode()));
    head.End();

    RecordBuffer tail;
    tail.Begin(EMR_EOF);
    tail.Put(quint32(0));   // no palette
    tail.Put(quint32(16));  // where a palette would start
    tail.Put(quint32(20));  // this record's size, for readers going backwards
    tail.End();

    // Written whole like every file the program keeps: a new picture gets the usual
    // permissions, a replaced one keeps its own, and one the user may not write stays.
    bool ok = true;
    if (m_path.isEmpty()) m_bytes = head.Data() + body.Data() + tail.Data();
    else ok = WholeFile::Write(m_path, head.Data() + body.Data() + tail.Data(), WholeFile::Links::Follow).ok();
    // This must follow the joining of the parts, since body refers to the engine's buffer, which
    // is emptied here. The bytes of an in-memory picture stay in m_bytes.
    Discard();
    return ok;
}

// The resolution of the reference surface: 1920 pixels over 508 mm give 1920 * 25.4 / 508 = 96.
// Without a positive width in millimetres it falls back to 96, and it is at least 1, so callers
// can divide by it.
int EmfPaintDevice::DpiX() const {
    const int mm = m_reference.millimetres.width();
    return mm > 0 ? std::max(1, int(std::lround(m_reference.pixels.width() * 25.4 / mm))) : 96;
}

int EmfPaintDevice::DpiY() const {
    const int mm = m_reference.millimetres.height();
    return mm > 0 ? std::max(1, int(std::lround(m_reference.pixels.height() * 25.4 / mm))) : 96;
}

int EmfPaintDevice::LogicalDpi(int dpi) { return dpi > 0 ? dpi : 96; }

QPaintEngine* EmfPaintDevice::paintEngine() const { return m_engine.get(); }

int EmfPaintDevice::metric(PaintDeviceMetric metric) const {
    switch (metric) {
    case PdmWidth: return m_size.width();
    case PdmHeight: return m_size.height();
    // The frame is in hundredths of a millimetre, and QRect counts its last unit in the width. A
    // frame from 0 to 2100 has width 2101, and (2101 - 1) / 100 gives 21 mm.
    case PdmWidthMM: return std::max(0, m_frame.width() - 1) / 100;
    case PdmHeightMM: return std::max(0, m_frame.height() - 1) / 100;
    case PdmNumColors: return std::numeric_limits<int>::max();
    case PdmDepth: return 32;
    // The logical resolution, which scales fonts given in points, comes from its own reference
    // field and may differ from the physical one computed from pixels and millimetres.
    case PdmDpiX: return LogicalDpi(m_reference.logicalDpi.width());
    case PdmDpiY: return LogicalDpi(m_reference.logicalDpi.height());
    case PdmPhysicalDpiX: return DpiX();
    case PdmPhysicalDpiY: return DpiY();
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
    default: return QPaintDevice::metric(metric);
    }
}

bool IsEnhancedMetafile(const QString& path) {
    const QFileInfo info(path);
    // Ruling out folders and pipes before opening matters because opening a pipe for reading can
    // wait for a writer.
    if (!info.isFile()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return StartsAsEnhancedMetafile(file.read(88));
}

// Looks at three header fields: the record type at 0, the record size at 4 and the signature at
// 40. The length test comes first so that the reads stay inside the array. What Finish writes
// passes, with type 1 and a size of at least 108.
bool StartsAsEnhancedMetafile(const QByteArray& head) {
    if (head.size() < 88) return false;
    const auto at = [&](int offset) { return qFromLittleEndian<quint32>(head.constData() + offset); };
    return at(0) == EMR_HEADER && at(4) >= 88 && at(40) == kSignature;
}
