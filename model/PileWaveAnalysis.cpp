// The analysis diagram of the dual-velocity method: the wave paths in the pile between
// the head, the two sensors and the toe at the marker times the wave pane measured.
#include "model/PileWave.h"

#include "platform/CLocale.h"
#include "platform/Colors.h"
#include "platform/NumericCast.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A diagram coordinate from the record's values (sensor depths, marker offsets), kept
// within a million pixels of the origin so that no coordinate arithmetic can overflow;
// the drawing context cuts what lies off the bitmap.
float NearOrigin(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, -1e6f, 1e6f); }
// NaN is tested before the clamp because std::clamp would hand it through unchanged; a coordinate
// that is not a number lands on 0.
int DiagramPixel(float v) { return SaturatingTrunc(NearOrigin(v)); }

// A ray with a filled arrowhead at its second point.
void Ray(CDC& dc, int x1, int y1, int x2, int y2) {
    dc.Line(x1, y1, x2, y2);
    CPoint a, b;
    CPileWave::DrawArrowHead(x1, y1, x2, y2, a, b);
    // The head takes its outline from the current pen and its fill from the current brush, so a
    // caller selects both in the ray's colour first.
    const CPoint head[] = {{x2, y2}, a, b};
    dc.Polygon(head, 3);
}

}  // namespace

// Returns the two rear corners of the head and draws nothing. They lie 8 pixels back from the tip
// along the ray and 4 pixels to either side, at any drawing scale. A ray from (0, 0) to (100, 0)
// has phi 0 and gives (92, 4) and (92, -4). A ray of no length also gets phi 0, so its head points
// right.
void CPileWave::DrawArrowHead(int tailX, int tailY, int tipX, int tipY, CPoint& a, CPoint& b) {
    const double phi = std::atan2(double(tipY - tailY), double(tipX - tailX));
    const double c = std::cos(phi), s = std::sin(phi);
    a = CPoint(SaturatingTrunc(tipX - 8 * c - 4 * s), SaturatingTrunc(tipY - 8 * s + 4 * c));
    b = CPoint(SaturatingTrunc(tipX - 8 * c + 4 * s), SaturatingTrunc(tipY - 8 * s - 4 * c));
}

// Paints vertical bands that darken from one edge inwards. The level drops by 16 after every even
// band and stops at 128: a narrow bar runs 192, 176, 176, 160, 160, 144, 144 and then stays at
// 128. Channels 1, 2 and 3 tint it red, green or blue; other values give grey.
void CPileWave::GradientBar(int channel, const CRect& rect, CDC& dc, BOOL reverse) {
    dc.Rectangle(rect);
    const int w = rect.Width();
    // An empty rectangle has to leave here, since a width of 0 would give 0 bands and a division
    // by zero below.
    if (w <= 0 || rect.Height() <= 0) return;
    // Bars up to 254 pixels wide get one band per pixel. Wider ones share 255 bands of fractional
    // width, and neighbouring bands compute their common edge from the same product, so no gaps
    // open between them.
    const int bands = w > 254 ? 255 : w;
    int level = w > 254 ? 255 : 192;
    const double bandWidth = double(w) / bands;
    for (int i = 0; i < bands; ++i) {
        int from, to;
        if (reverse) {
            from = SaturatingTrunc(rect.right - (i + 1) * bandWidth);
            to = SaturatingTrunc(rect.right - i * bandWidth);
        } else {
            from = SaturatingTrunc(rect.left + i * bandWidth);
            to = SaturatingTrunc(rect.left + (i + 1) * bandWidth);
        }
        COLORREF colour = RGB(level, level, level);
        if (channel == 1) colour = RGB(level, 0, 0);
        else if (channel == 2) colour = RGB(0, level, 0);
        else if (channel == 3) colour = RGB(0, 0, level);
        dc.FillSolidRect(CRect(from, rect.top, to, rect.bottom), colour);
        if (i % 2 == 0) level = std::max(128, level - 16);
    }
}

// The right half runs in reverse, so both outer edges are light and the middle is dark, which
// shades the bar like a round shaft.
void CPileWave::GradientBarMirrored(const CRect& rect, CDC& dc, int channel) {
    const int mid = rect.left + (rect.right - rect.left) / 2;
    GradientBar(channel, CRect(rect.left, rect.top, mid, rect.bottom), dc, 0);
    GradientBar(channel, CRect(mid, rect.top, rect.right, rect.bottom), dc, 1);
}

// LayoutWave has to run first: the left and right edges come from m_PlotBox, which keeps a time at
// the same x in the diagram as in the wave pane.
int CPileWave::LayoutAnalysis(const CRect& rect, CDC& /*dc*/) {
    const int t = rect.top, r = rect.right, b = rect.bottom;
    m_AnalysisRect = rect;
    const int e = (b - t) * 2 / 3;
    m_AnalysisUpperRect.SetRect(m_PlotBox.left, t, m_PlotBox.right, e);
    const int top = e + (b - e) / 20;
    // The last fifth of what remains goes to the sketch. With top at 205 and b at 300 the diagram
    // ends at 300 - 95 / 5 = 281.
    m_DiagramRect.SetRect(m_AnalysisUpperRect.left, top, m_AnalysisUpperRect.right, b - (b - top) / 5);
    m_AnalysisSketchRect.SetRect(m_PlotBox.left, m_DiagramRect.bottom, m_PlotBox.right, b);
    m_Sketch.m_Rect = m_AnalysisSketchRect;
    m_Readout2.m_Rect.SetRect(m_DiagramRect.right, m_DiagramRect.top, r, m_DiagramRect.bottom);
    return 1;
}

int CPileWave::RenderAnalysisDiagram(CDC& dc) {
    CDC::ReuseCompatibleBitmap(m_AnalysisBitmap, m_AnalysisRect.Width(), m_AnalysisRect.Height());
    if (m_AnalysisBitmap.isNull()) return 0;
    {
        CDC mem(&m_AnalysisBitmap, dc);
        DrawAnalysisDiagram(mem, *this, dc);
    }
    // Mode 2 is the one in which DrawWave plots both curves. RenderWave clears this flag and
    // renders the same sketch itself for overview and no-analysis records.
    m_Sketch.m_bDual = (m_CurveMode == 2 && !m_bOverview && !m_bNoAnalysis) ? 1 : 0;
    PileSketch::RenderPileSchematic(m_Sketch, dc);
    m_Readout2.Render(&dc, 0);
    return 1;
}

int CPileWave::DrawAnalysisDiagram(CDC& mem, CPileWave& r, CDC& target) {
    const float k = target.ScaleX();
    const CRect& area = r.m_AnalysisRect;
    const CRect& upper = r.m_AnalysisUpperRect;
    // The bitmap holds the analysis area from its own origin.
    mem.FillSolidRect(CRect(0, 0, area.Width(), area.Height()), kWhite);
    const int oldMode = mem.SetBkMode(TRANSPARENT);

    // Without a measured length there is no depth scale, and nothing to draw on it.
    const float length = r.m_LengthFromMarkers;
    const int h = upper.Height();
    // Written as a negated comparison so that a NaN length is caught too. The bitmap is already
    // white here, so an earlier diagram does not linger.
    if (!(length > 0.0f) || !std::isfinite(length) || h <= 0) {
        mem.SetBkMode(oldMode);
        return 1;
    }

    // From here on (0, 0) is the top left corner of the upper rectangle.
    const CPoint oldOrigin = mem.SetViewportOrg(upper.left - area.left, upper.top - area.top);
    const GdiPen oldPen = mem.CurrentPen();
    const GdiFont oldFont = mem.SelectFont(GdiFont{"Arial", ScaledPixels(16, k), 400});

    const int y0 = h / 10;
    // Pixels per metre of depth: the head sits a tenth of the way down and the toe at h. With h =
    // 300 and a length of 10, y0 is 30 and g is 27, so a sensor at depth 2 lies at 30 + 54 = 84.
    const float g = float(h) * 0.9f / length;
    const int y1 = DiagramPixel(float(y0) + r.m_H1 * g);
    const int y2 = DiagramPixel(float(y0) + r.m_H2 * g);
    const int lx = area.left + ScaledPixels(20, k);
    const int right = upper.right;

    r.m_BandRect1.SetRect(upper.left, upper.top, upper.right, y0);
    r.m_BandRect2.SetRect(0, y0, upper.right, y1);
    r.m_BandRect3.SetRect(lx, y1, upper.right, y2);
    r.m_BandRect4.SetRect(lx, y2, upper.right, h);

    mem.SelectPen(GdiPen{PS_SOLID, ScaledPixels(1, k), kBlack});
    mem.SelectBrush(kWhite);
    GradientBarMirrored(CRect(area.left, y0, lx, h), mem, 0);

    for (int y : {y0, y1, y2, h}) mem.Line(lx, y, right, y);

    // The marker x offsets are measured in the wave pane's plot box, whose left edge is
    // the upper rectangle's: here they are offsets from the origin.
    float mx[4];
    for (int i = 0; i < 4; ++i) mx[i] = NearOrigin(r.m_MarkX[size_t(i)] - float(upper.left));
    const int t1x = SaturatingTrunc(mx[0]), t2x = SaturatingTrunc(mx[1]);
    const int t3x = SaturatingTrunc(mx[2]), t4x = SaturatingTrunc(mx[3]);

    const GdiPen v1Pen = MakeCurvePen(CurveFormatAt(CurveV1), k);
    const GdiPen v2Pen = MakeCurvePen(CurveFormatAt(CurveV2), k);
    struct Marker { const char* text; int x; const GdiPen* pen; int end; };
    // Sensor 1 owns t1 and t4, sensor 2 owns t2 and t3; each marker line ends at the depth of its
    // sensor.
    const Marker markers[] = {{"t1", t1x, &v1Pen, y1}, {"t2", t2x, &v2Pen, y2}, {"t3", t3x, &v2Pen, y2}, {"t4", t4x, &v1Pen, y1}};
    const int boxTop = y0 - ScaledPixels(25, k), boxBottom = y0 - ScaledPixels(10, k);
    for (const Marker& m : markers) {
        mem.SelectPen(*m.pen);
        CRect box(m.x - ScaledPixels(5, k), boxTop, m.x + ScaledPixels(10, k), boxBottom);
        mem.DrawText(m.text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        // The line is drawn in two pieces to leave the label's box free.
        mem.Line(m.x, 0, m.x, boxTop);
        mem.Line(m.x, boxBottom, m.x, m.end);
    }

    mem.SelectPen(GdiPen{PS_SOLID, ScaledPixels(1, k), kBlack});
    mem.SelectBrush(kBlack);
    const int textH = mem.TextHeight();
    for (const auto& [text, y] : {std::pair<const char*, int>{"A1", y1}, std::pair<const char*, int>{"A2", y2}}) {
        // Subtracting the halved height from the whole keeps the box textH tall for odd heights:
        // 17 gives 8 above and 9 below.
        CRect box(area.left - 100, y - textH / 2, lx - ScaledPixels(1, k), y + textH - textH / 2);
        mem.DrawText(text, box, DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);
        mem.FillSolidRect(CRect(lx, y - ScaledPixels(5, k), lx + ScaledPixels(3, k), y + ScaledPixels(5, k)), kBlack);
    }
    CRect spacing(lx + ScaledPixels(15, k), y1, lx + ScaledPixels(15, k) + 200, y2);
    mem.DrawText(CLocale::FormatText("%.2f m", double(r.m_Spacing)), spacing, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOCLIP);

    // At equal speed down and up, the wave meets the toe halfway between passing sensor 1 and
    // returning to it: t1 at 100 and t4 at 300 put it at 200.
    const int xc = SaturatingTrunc(mx[0] + std::fabs(mx[3] - mx[0]) * 0.5f);
    mem.SelectPen(GdiPen{PS_DASH, ScaledPixels(1, k), kBlack});
    mem.Line(xc, y0, xc, h);

    const CurveFormat& down = CurveFormatAt(CurveDownLine);
    mem.SelectPen(MakeCurvePen(down, k));
    mem.SelectBrush(down.Color);
    Ray(mem, t1x, y1, t2x, y2);
    Ray(mem, t2x, y2, xc, h);

    const CurveFormat& up = CurveFormatAt(CurveUpLine);
    mem.SelectPen(MakeCurvePen(up, k));
    mem.SelectBrush(up.Color);
    Ray(mem, xc, h, t3x, y2);
    Ray(mem, t3x, y2, t4x, y1);

    // Defects lie on the up-going path between sensor 2 at t2 and the toe at t3; with t2
    // on t3 that path has no length and the defects are left out.
    if (t3x != t2x) {
        // DrawWave fills m_DefectX, so it has to run before this for the positions to be current;
        // the smaller size guards against lists of different length.
        const size_t count = std::min(r.m_Defects.size(), r.m_DefectX.size());
        for (size_t i = 0; i < count; ++i) {
            // The clamp keeps the sums and differences with the marker positions within int.
            const int x = std::clamp(r.m_DefectX[i], -1000000, 1000000);
            if (x > t3x) continue;
            // Linear between depth m_H2 at t2 and the full length at t3. With m_H2 = 3, length 10,
            // t2 at 100 and t3 at 300, a defect at 200 lies at 3 + 7 * 100 / 200 = 6.5. Positions
            // past t3 would fall below the toe and were skipped above.
            const float d = r.m_H2 + (length - r.m_H2) * float(x - t2x) / float(t3x - t2x);
            const int yd = DiagramPixel(float(y0) + d * g);
            // Still uses the pen and brush of the up-going rays. The ray starts midway between t1
            // and the defect's arrival and ends at sensor 1.
            Ray(mem, (x + t1x) / 2, yd, x, y1);
        }
    }

    mem.SelectBrush(kWhite);
    mem.SelectFont(oldFont);
    mem.SelectPen(oldPen);
    mem.SetViewportOrg(oldOrigin.x, oldOrigin.y);
    mem.SetBkMode(oldMode);
    return 1;
}

// Brings the cached picture up to date with the sketch and read-out, then copies it to the target
// in one blit.
int CPileWave::PaintAnalysis(CDC& dc) {
    if (!m_AnalysisBitmap.isNull()) {
        CDC a(&m_AnalysisBitmap, dc);
        const int ox = m_AnalysisRect.left, oy = m_AnalysisRect.top;  // the bitmap's origin
        a.FillSolidRect(CRect(0, m_DiagramRect.bottom - oy, m_AnalysisRect.right - ox, m_AnalysisRect.bottom - oy), kWhite);
        const QImage& sketch = m_Sketch.m_Bitmap;
        a.BitBlt(m_AnalysisSketchRect.left - ox, m_AnalysisSketchRect.top - oy, sketch.width(), sketch.height(), sketch, 0, 0);
        // Has to come before m_Bitmap is read, or the copy below could show outdated lines.
        m_Readout2.Render(&dc, 0);
        const QImage& panel = m_Readout2.m_Bitmap;
        a.BitBlt(m_Readout2.m_Rect.left - ox, m_Readout2.m_Rect.top - oy, panel.width(), panel.height(), panel, 0, 0);
    }
    dc.BitBlt(m_AnalysisRect.left, m_AnalysisRect.top, m_AnalysisRect.Width(), m_AnalysisRect.Height(), m_AnalysisBitmap, 0, 0);

    if (!dc.IsPrinting() && m_MarkerStep == 0) {
        const CRect& d = m_DiagramRect;
        const CRect& b = m_PlotBox;
        const bool inside = IsPointInRect(d.left, d.top, d.right, d.bottom, m_CursorX, m_CursorY) ||
                            IsPointInRect(b.left, b.top, b.right, b.bottom, m_CursorX, m_CursorY);
        // Drawn on the target and not into the cached bitmap, so the next paint wipes it. A cursor
        // in the wave pane's box shows here too, as PaintWave does the other way round.
        if (inside) dc.Line(m_CursorX, d.top, m_CursorX, d.bottom);
    }
    return 1;
}
