// The toolbar's pictures, drawn by the program: a simple glyph per command on a
// transparent 32 x 32 image. The V1 and V2 sets differ in the colour of the curve
// commands and in the curve-selection button's label; the hot image adds a light
// frame, the disabled one is grey.
#include "res/ResourceTables.h"

#include "res/resource.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <array>
#include <cmath>

namespace {

// The colours and flags of one image set, worked out once in ToolbarImage and read by DrawGlyph.
struct Style {
    QColor ink;      // glyph outlines
    QColor accent;   // curves and highlights
    bool hot;
    bool v1;
};

QPainterPath WavePath(double x0, double x1, double yMid, double amp) {
    QPainterPath p;
    p.moveTo(x0, yMid);
    const int steps = 24;
    for (int i = 1; i <= steps; ++i) {
        const double t = double(i) / steps;
        const double x = x0 + (x1 - x0) * t;
        const double decay = 1.0 - 0.7 * t;
        p.lineTo(x, yMid - amp * decay * std::sin(t * 3.14159 * 4));
    }
    return p;
}

// Draws a shaft with a filled head whose tip lies on the end point.
void Arrow(QPainter& g, QPointF from, QPointF to) {
    g.drawLine(from, to);
    const QPointF d = to - from;
    const double len = std::hypot(d.x(), d.y());
    // Without a length there is no direction, and the division below would be by zero.
    if (len <= 0) return;
    // u points along the shaft and n across it. From (16, 14) to (16, 2), u is (0, -1) and n is
    // (1, 0), so the head has its corners at (16, 2), (20, 8) and (12, 8).
    const QPointF u = d / len, n(-u.y(), u.x());
    QPolygonF head;
    head << to << to - u * 6 + n * 4 << to - u * 6 - n * 4;
    // The fill is needed for the head alone; save and restore keep it from spreading to shapes the
    // caller draws next.
    g.save();
    g.setBrush(g.pen().color());
    g.drawPolygon(head);
    g.restore();
}

// Each case starts with the ink pen, no brush and a bold 11-pixel font, and may leave the painter
// changed, so a painter should serve one glyph only. A command without a case gets a plain square.
void DrawGlyph(QPainter& g, int id, const Style& s) {
    QPen ink(s.ink, 2);
    QPen accent(s.accent, 2);
    g.setPen(ink);
    g.setBrush(Qt::NoBrush);
    QFont f = g.font();
    f.setPixelSize(11);
    f.setBold(true);
    g.setFont(f);
    switch (id) {
    case ID_FILE_OPEN:
        g.setBrush(QColor(s.hot ? 255 : 240, 200, 80));
        g.drawPolygon(QPolygonF({QPointF(4, 9), QPointF(12, 9), QPointF(15, 12), QPointF(27, 12), QPointF(27, 25),
                                 QPointF(4, 25)}));
        break;
    case ID_FRAME_FILE_SAVE:
        g.setBrush(s.accent);
        g.drawRect(6, 5, 20, 21);
        g.setBrush(Qt::white);
        g.drawRect(10, 6, 12, 7);
        g.drawRect(10, 18, 12, 7);
        break;
    case ID_WAVE_STRETCH:
    case ID_WAVE_COMPRESS:
        g.setPen(accent);
        g.drawPath(WavePath(4, 28, 10, 5));
        g.setPen(ink);
        if (id == ID_WAVE_STRETCH) {
            Arrow(g, {14, 23}, {4, 23});
            Arrow(g, {18, 23}, {28, 23});
        } else {
            Arrow(g, {3, 23}, {13, 23});
            Arrow(g, {29, 23}, {19, 23});
        }
        break;
    case ID_CURVE_SELECT_TOGGLE:
        g.setPen(QPen(s.accent, 2));
        g.setBrush(s.hot ? QColor(255, 255, 255) : QColor(250, 250, 250));
        g.drawRoundedRect(QRectF(4, 7, 24, 18), 4, 4);
        f.setPixelSize(13);
        g.setFont(f);
        g.drawText(QRectF(4, 7, 24, 18), Qt::AlignCenter, s.v1 ? "V1" : "V2");
        break;
    case ID_WAVE_MOVE_UP:
    case ID_WAVE_MOVE_DOWN:
    case ID_WAVE_SHIFT_LEFT:
    case ID_WAVE_SHIFT_RIGHT: {
        g.setPen(accent);
        g.drawPath(WavePath(4, 28, 18, 6));
        g.setPen(ink);
        if (id == ID_WAVE_MOVE_UP) Arrow(g, {16, 14}, {16, 2});
        if (id == ID_WAVE_MOVE_DOWN) Arrow(g, {16, 18}, {16, 30});
        if (id == ID_WAVE_SHIFT_LEFT) Arrow(g, {26, 6}, {6, 6});
        if (id == ID_WAVE_SHIFT_RIGHT) Arrow(g, {6, 6}, {26, 6});
        break;
    }
    case ID_WAVE_INVERT: {
        g.setPen(accent);
        g.drawPath(WavePath(4, 28, 16, 8));
        QPen dashed(s.ink, 1, Qt::DashLine);
        g.setPen(dashed);
        // The negative amplitude mirrors the solid curve about the same middle line.
        g.drawPath(WavePath(4, 28, 16, -8));
        break;
    }
    case ID_ROTATE_ZERO:
    case ID_ROTATE_POSITION:
    case ID_ROTATE_UP:
    case ID_ROTATE_DOWN: {
        g.setPen(accent);
        // The left end stays at (4, 22) as the pivot, which the dot below marks; only the right
        // end rises to y = 10 or drops to y = 30.
        g.drawLine(4, 22, 28, id == ID_ROTATE_UP ? 10 : id == ID_ROTATE_DOWN ? 30 : 22);
        g.setPen(ink);
        if (id == ID_ROTATE_ZERO) {
            g.drawText(QRectF(8, 2, 16, 14), Qt::AlignCenter, "0");
        } else if (id == ID_ROTATE_POSITION) {
            g.drawEllipse(QPointF(16, 22), 5, 5);
            g.drawLine(16, 12, 16, 32);
            g.drawLine(6, 22, 26, 22);
        } else {
            // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock: up
            // sweeps 0 to 120 degrees, down 180 to 300.
            g.drawArc(QRectF(6, 4, 20, 20), id == ID_ROTATE_UP ? 0 : 180 * 16, 120 * 16);
        }
        g.setBrush(s.ink);
        g.drawEllipse(QPointF(4, 22), 2, 2);
        break;
    }
    case ID_RESTORE_RECORD:
    case ID_RESTORE_FILE:
        // The arc runs from 60 round to 360 degrees, leaving a gap at the upper right where the
        // arrow goes.
        g.drawArc(QRectF(5, 5, 22, 22), 60 * 16, 300 * 16);
        Arrow(g, {22, 4}, {26, 10});
        g.setPen(QPen(s.accent, 1));
        g.drawText(QRectF(5, 5, 22, 22), Qt::AlignCenter, id == ID_RESTORE_RECORD ? "1" : "A");
        break;
    case ID_VIEW_REGULAR_ANALYSIS:
        g.setPen(accent);
        g.drawPath(WavePath(3, 29, 16, 9));
        g.setPen(QPen(s.ink, 1));
        g.drawLine(9, 3, 9, 29);
        g.drawLine(22, 3, 22, 29);
        break;
    case ID_VIEW_SPECTRUM_ANALYSIS:
        g.setBrush(s.accent);
        g.setPen(Qt::NoPen);
        for (int i = 0; i < 6; ++i) {
            // The bar heights come out as 6, 20, 10, 12, 20 and 16, so the second and fifth stand
            // out as peaks. Subtracting h from 28 puts them all on one base line.
            const int h = (i == 1 || i == 4) ? 20 : 6 + 2 * i;
            g.drawRect(4 + i * 4, 28 - h, 3, h);
        }
        g.setPen(ink);
        g.drawLine(3, 29, 29, 29);
        break;
    case ID_UNDO_DEFECT:
    case ID_UNDO_ALL_DEFECTS:
        g.setPen(QPen(QColor(s.accent), 3));
        g.drawLine(8, 8, 24, 24);
        g.drawLine(24, 8, 8, 24);
        if (id == ID_UNDO_ALL_DEFECTS) {
            g.setPen(QPen(s.ink, 1));
            g.drawRect(4, 4, 24, 24);
        }
        break;
    case ID_REFINE_INDEX:
        g.drawEllipse(QPointF(13, 13), 8, 8);
        g.setPen(QPen(s.ink, 3));
        g.drawLine(19, 19, 28, 28);
        break;
    case ID_REPORT_SINGLE:
    case ID_REPORT_PROJECT:
        // The rear sheet is drawn first so that the white front sheet covers part of it.
        if (id == ID_REPORT_PROJECT) {
            g.setBrush(Qt::white);
            g.drawRect(10, 3, 17, 22);
        }
        g.setBrush(Qt::white);
        g.drawRect(6, 7, 17, 22);
        g.setPen(QPen(s.accent, 1));
        for (int y = 12; y < 27; y += 4) g.drawLine(9, y, 20, y);
        break;
    case ID_SET_AVERAGE:
        g.setPen(QPen(s.ink, 1));
        g.drawPath(WavePath(3, 29, 10, 5));
        g.setPen(accent);
        g.drawPath(WavePath(3, 29, 22, 6));
        break;
    default:
        g.drawRect(6, 6, 20, 20);
        break;
    }
}

}  // namespace

QImage ToolbarImage(int bitmapId, int commandId) {
    const bool v1 = bitmapId == IDB_TOOLBAR_V1 || bitmapId == IDB_TOOLBAR_V1_HOT || bitmapId == IDB_TOOLBAR_V1_DISABLED;
    const bool v2 = bitmapId == IDB_TOOLBAR_V2 || bitmapId == IDB_TOOLBAR_V2_HOT || bitmapId == IDB_TOOLBAR_V2_DISABLED;
    // A separator's id 0 ends here with a null image, as does a set id that is none of the six.
    if ((!v1 && !v2) || commandId <= 0) return QImage();
    const bool hot = bitmapId == IDB_TOOLBAR_V1_HOT || bitmapId == IDB_TOOLBAR_V2_HOT;
    const bool disabled = bitmapId == IDB_TOOLBAR_V1_DISABLED || bitmapId == IDB_TOOLBAR_V2_DISABLED;
    Style s;
    s.hot = hot;
    s.v1 = v1;
    s.ink = disabled ? QColor(150, 150, 150) : QColor(40, 40, 40);
    s.accent = disabled ? QColor(170, 170, 170) : v1 ? QColor(0, 90, 200) : QColor(200, 30, 30);
    // lighter(130) raises the brightness of the accent by 30 percent; the ink stays as in the
    // normal set.
    if (hot && !disabled) s.accent = s.accent.lighter(130);

    QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter g(&image);
    g.setRenderHint(QPainter::Antialiasing, true);
    // The frame and its pale fill go down before the glyph, which would otherwise be covered. The
    // half-pixel offset centres the 1-pixel line on the outermost pixels.
    if (hot) {
        g.setPen(QPen(QColor(90, 140, 210), 1));
        g.setBrush(QColor(220, 235, 255));
        g.drawRoundedRect(QRectF(0.5, 0.5, 31, 31), 3, 3);
    }
    DrawGlyph(g, commandId, s);
    return image;
}

namespace {

// Draws a button's picture on the first request for its mode and keeps it at full size. m_sets and
// m_pixmaps share one index: 0 normal, 1 hot, 2 disabled.
class ToolbarIconEngine : public QIconEngine {
public:
    ToolbarIconEngine(int normalSet, int hotSet, int disabledSet, int commandId)
        : m_sets{normalSet, hotSet, disabledSet}, m_commandId(commandId) {}

    // QIcon calls this when a shared icon has to be detached; the copy takes along the pictures
    // drawn so far.
    QIconEngine* clone() const override { return new ToolbarIconEngine(*this); }
    // Answers without drawing anything, so the icon counts as present even if its sets yield no
    // image.
    bool isNull() override { return false; }
    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override { return {kImageSize}; }
    // As for an icon of fixed pictures: the picture's size, scaled down to fit, never up.
    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        // A request for 24 x 24 gives 24 x 24, one for 48 x 48 stays at 32 x 32, and one for 48 x
        // 20 gives 20 x 20.
        QSize actual = kImageSize;
        if (actual.width() > size.width() || actual.height() > size.height()) actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // Selected falls through to the normal slot; the on/off state plays no part in the choice.
        const int slot = mode == QIcon::Active ? 1 : mode == QIcon::Disabled ? 2 : 0;
        // A reference, so the assignment below fills the cache itself.
        QPixmap& drawn = m_pixmaps[size_t(slot)];
        if (drawn.isNull()) drawn = QPixmap::fromImage(ToolbarImage(m_sets[size_t(slot)], m_commandId));
        const QSize actual = actualSize(size, mode, state);
        if (drawn.isNull() || drawn.size() == actual) return drawn;
        // Scaled copies are made anew on each call and not kept. Ignoring the aspect ratio does no
        // harm, because actualSize has already preserved it.
        return drawn.scaled(actual, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        // drawPixmap stretches the picture to fill rect, so it keeps its proportions only if rect
        // is square.
        const QPixmap picture = pixmap(rect.size(), mode, state);
        if (!picture.isNull()) painter->drawPixmap(rect, picture);
    }

private:
    static constexpr QSize kImageSize{32, 32};
    std::array<int, 3> m_sets;
    int m_commandId;
    std::array<QPixmap, 3> m_pixmaps;
};

}  // namespace

// The QIcon takes ownership of the engine and deletes it; no picture is drawn at this point.
QIcon ToolbarIcon(int normalSet, int hotSet, int disabledSet, int commandId) {
    return QIcon(new ToolbarIconEngine(normalSet, hotSet, disabledSet, commandId));
}
