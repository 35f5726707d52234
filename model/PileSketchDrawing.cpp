// The pile outline under a record's curves: head to toe with the toe shape, the defect
// marks, the exponential-gain curve and the gain text.
#include "model/PileSketch.h"

#include "model/PileWave.h"
#include "model/TimeZoom.h"
#include "platform/Colors.h"
#include "platform/NumericCast.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// White serves both as the normal background and as the colour of the pen that erases the outline
// in DrawSketchDefects, so the two must stay equal for a mark to look like a gap.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(0xDE, 0xDE, 0xDE);



// A position kept near the sketch, so that the marks' corner arithmetic cannot overflow
// for samples far outside the record.
int NearArea(double x, const CRect& area) {
    // The limits lie 1000 pixels outside the area: with left 0 and right 400, results run from
    // -1000 to 1400, so far-off marks stay off the sketch.
    return SaturatingTrunc(std::clamp(x, double(area.left) - 1000.0, double(area.right) + 1000.0));
}

// Visible samples of the record's drawings: n / time zoom, truncated.
int VisibleSamples(const CPileWave& r) { return VisibleSampleCount(r.m_nSamples, r.m_TimeZoom); }

}  // namespace

// Draws through DrawPileSchematicIn with the bitmap's own area, because m_Rect is in the record's
// coordinates and would shift the drawing inside the bitmap.
int PileSketch::RenderPileSchematic(PileSketch& sketch, CDC& dc) {
    CDC::ReuseCompatibleBitmap(sketch.m_Bitmap, sketch.m_Rect.Width(), sketch.m_Rect.Height());
    if (sketch.m_Bitmap.isNull()) return 0;
    CDC mem(&sketch.m_Bitmap, dc);
    mem.SelectFont(GdiFont{"Arial", ScaledPixels(16.0f, dc.ScaleX()), 400});
    // The bitmap holds the sketch's rectangle from its own origin.
    const CRect area(0, 0, sketch.m_Rect.Width(), sketch.m_Rect.Height());
    DrawPileSchematicIn(mem, sketch, CString(), area);
    return 1;
}

void PileSketch::DrawPileSchematic(CDC& dc, PileSketch& sketch, const CString& label) {
    DrawPileSchematicIn(dc, sketch, label, sketch.m_Rect);
}

// Common path of screen and report drawing. Samples map linearly onto the width of area; the
// outline comes first, then defects, gain curve, gain text and dual marks over it. Both early
// returns lie before SelectPen, so pen and background mode need restoring only at the end.
void PileSketch::DrawPileSchematicIn(CDC& dc, PileSketch& sketch, const CString& label, const CRect& area) {
    if (!sketch.m_pOwner) return;
    CPileWave& r = *sketch.m_pOwner;
    const float k = dc.ScaleX();
    const int L = area.left, T = area.top, Rt = area.right, B = area.bottom;

    COLORREF background = kWhite;
    // Odd-numbered records in an overview get grey, which sets neighbours apart; the average
    // record stays white.
    if (!r.m_bAverage && (r.m_RecordNo % 2) != 0 && r.m_bOverview) background = kGrey;
    // Printouts and report copies with m_bShow set keep whatever already lies beneath the sketch.
    if (!dc.IsPrinting() && !sketch.m_bShow) dc.FillSolidRect(area, background);

    // Without two visible samples there is no scale to place the pile on.
    const int v = VisibleSamples(r);
    if (v < 2 || Rt <= L) return;

    const GdiPen oldPen = dc.SelectPen(MakeCurvePen(CurveFormatAt(CurvePileSketch), k));
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    int a = r.m_Head, e = r.m_End;
    if (r.m_CurveMode == 2 && sketch.m_bDual) {
        a = r.m_T1;
        e = r.m_SecondEnd;
    }
    const float width = float(Rt - L);
    // Sample 0 falls on the left edge and sample v - 1 on the right. With width 400 and v = 101,
    // sample 50 lands 200 pixels from the left.
    const float xs = width * float(a) / float(v - 1) + float(L);
    float xe = width * float(e) / float(v - 1) + float(L);
    bool toeVisible = true;
    // A toe beyond the visible samples is cut at the right edge, and the gain text, which stands
    // to the right of the toe, is then left out.
    if (xe > float(Rt)) {
        xe = float(Rt);
        toeVisible = false;
    }
    Outline o;
    o.H = std::min(SaturatingTrunc(xe), Rt - 1);
    // A gain other than 1 lowers the top edge to half height, leaving the upper half for the
    // curve. For T = 0 and B = 80, G is 40 instead of 20.
    o.G = r.m_Gain != 1 ? T + (B - T) / 2 : T + (B - T) / 4;
    o.F = B - ScaledPixels(2, k);
    o.X = NearArea(double(xs), area);
    const int X = o.X, G = o.G, H = o.H, F = o.F;
    const int k8 = ScaledPixels(8, k), k2 = ScaledPixels(2, k), k1 = ScaledPixels(1, k);

    switch (sketch.m_ToeShape) {
    case 0: {
        const CPoint pts[] = {{X, G}, {H, G}, {H, F}, {X, F}, {X, G}};
        for (int i = 1; i < 5; ++i) dc.Line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
        break;
    }
    case 1: {
        const CPoint pts[] = {{X, G}, {H - k8, G}, {H, G + (F - G) / 2}, {H - k8, F}, {X, F}, {X, G}};
        for (int i = 1; i < 6; ++i) dc.Line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
        // The pointed outline leaves the top edge 8 scaled pixels before H; this line carries the
        // edge on to H, where the gain curve's closing vertical comes down.
        if (r.m_Gain != 1) dc.Line(H - k8, G, H, G);
        break;
    }
    case 2: {
        // The base sticks out 2 scaled pixels above but only 1 below, since F lies just 2 above
        // the area's bottom.
        const CPoint pts[] = {{X, G},          {H - k8, G},     {H - k8, G - k2}, {H, G - k2}, {H, F + k1},
                              {H - k8, F + k1}, {H - k8, F},     {X, F},           {X, G}};
        for (int i = 1; i < 9; ++i) dc.Line(pts[i - 1].x, pts[i - 1].y, pts[i].x, pts[i].y);
        break;
    }
    default:
        break;  // an unknown shape draws no outline
    }

    DrawSketchDefects(dc, o, sketch, area, dc.CurrentPen());
    if (r.m_Gain >= 2) DrawGainCurve(sketch, dc, o, area);

    if (toeVisible) {
        const CString text = QString::fromUtf8("\u00D7 ") + QString::number(r.m_Gain) + label;
        const int left = H + ScaledPixels(10, k);
        const int top = T + (B - T) / 4;
        CRect box(left, top, left + int(text.size()) * dc.MaxCharWidth(), top + F - G);
        CRect measured = box;
        dc.DrawText(text, measured, DT_SINGLELINE | DT_CALCRECT);
        // The measured box is the one drawn in: only a text that leaves room below it
        // is stretched down to the pile's bottom edge.
        if (measured.right < Rt) {
            // The limit is the distance from the text's top to F. With T = 0, B = 80 and scale 1
            // it is 58, so a text 16 high gets the box 20 to 78 and is centred in it.
            if (measured.Height() < 3 * (B - T) / 4 - k2) measured.bottom = F;
            dc.DrawText(text, measured, DT_SINGLELINE | DT_VCENTER);
        }
    }

    if (r.m_CurveMode == 2 && !r.m_bOverview && !r.m_bNoAnalysis) {
        // Head and toe are placed afresh because the outline may span t1 to the second end
        // instead.
        const int headX = NearArea(double(width * float(r.m_Head) / float(v - 1) + float(L)), area);
        const int toeX = NearArea(double(width * float(r.m_End) / float(v - 1) + float(L)), area);
        DrawDualMarks(dc, headX, toeX, o);
    }

    dc.SetBkMode(oldMode);
    dc.SelectPen(oldPen);
}

void PileSketch::DrawSketchDefects(CDC& dc, const Outline& o, PileSketch& sketch, const CRect& area,
                                   const GdiPen& outlinePen) {
    CPileWave& r = *sketch.m_pOwner;
    const int v = VisibleSamples(r);
    if (v <= 0 || r.m_Defects.empty()) return;
    const float k = dc.ScaleX();
    const CurveFormat& format = CurveFormatAt(CurvePileSketch);
    const GdiPen erase{PS_SOLID, ScaledPixels(float(sketch.m_OutlineWidth), k), kWhite};
    const GdiPen dotted{PS_DOT, ScaledPixels(1, k), format.Color};
    const GdiPen solid{PS_SOLID, ScaledPixels(float(format.Width), k), format.Color};
    const int k1 = ScaledPixels(1, k), k2 = ScaledPixels(2, k), k3 = ScaledPixels(3, k);
    const int mid = o.G + (o.F - o.G) / 2;

    for (const PileDefect& d : r.m_Defects) {
        if (d.Type < 0 || d.Type > 5) continue;
        const int x = NearArea(double(float(d.Sample) * float(area.Width()) / float(v) + float(area.left)), area);
        switch (d.Type) {
        case 0:    // necking: notches into the pile
        case 5: {  // bulging: notches out of it
            dc.SelectPen(erase);
            dc.Line(x - k3, o.G, x + k3, o.G);
            dc.Line(x - k3, o.F, x + k3, o.F);
            dc.SelectPen(solid);
            // For G = 40 at scale 1 the notch tip lies at 42 for necking and 38 for bulging.
            const int top = d.Type == 0 ? o.G + k2 : o.G - k2;
            const int bottom = d.Type == 0 ? o.F - k2 : o.F + k1;
            dc.MoveTo(x - k3, o.G);
            dc.LineTo(x, top);
            dc.LineTo(x + k3, o.G);
            dc.MoveTo(x - k3, o.F);
            dc.LineTo(x, bottom);
            dc.LineTo(x + k3, o.F);
            break;
        }
        case 2:  // fracture: the pile broken through
            // Both edges are opened around the break, then two verticals close the separated
            // pieces.
            dc.SelectPen(erase);
            dc.Line(x - k2, o.G, x + k2, o.G);
            dc.Line(x - k2, o.F, x + k2, o.F);
            dc.SelectPen(solid);
            dc.Line(x - k2, o.G, x - k2, o.F);
            dc.Line(x + k2, o.G, x + k2, o.F);
            break;
        case 3:  // crack: from the top edge to the middle
            dc.SelectPen(solid);
            dc.Line(x, o.G, x, mid);
            break;
        default:  // 1 segregation, 4 defect: four dotted lines
            dc.SelectPen(dotted);
            for (int dx : {-k3, -k1, k1, k3}) dc.Line(x + dx, o.G + k1, x + dx, o.F - k1);
            break;
        }
    }
    // The loop leaves the last mark's pen selected, while DrawGainCurve draws with whatever pen is
    // current.
    dc.SelectPen(outlinePen);
}

void PileSketch::DrawGainCurve(PileSketch& sketch, CDC& dc, const Outline& o, const CRect& area) {
    CPileWave& r = *sketch.m_pOwner;
    const int v = VisibleSamples(r);
    if (v <= 0 || o.H <= 0) return;
    const float k = dc.ScaleX();
    const int k2 = ScaledPixels(2, k), k3 = ScaledPixels(3, k);
    const double x0 = double(area.Width()) * r.m_GainStart / v + area.left;
    const double H = o.H;
    const double A = std::exp(5.0 * x0 / H);
    const double denominator = std::exp(5.0) - A;
    // A gain that starts at the pile's end has no curve to draw.
    if (!(std::fabs(denominator) > 1e-12) || !std::isfinite(denominator)) return;
    const double s = (area.top + k2 - o.G) / denominator;
    const double c = o.G - s * A;
    // One segment per screen pixel from the gain start to the toe, as one polyline: on a
    // printer a step of the device's pixels per screen pixel, which looks the same as a
    // segment per device pixel at a fraction of the points. The toe is always a point.
    const int start = std::max(SaturatingTrunc(x0), area.left - 1);
    if (start < o.H) {
        const int step = std::max(1, SaturatingTrunc(k));
        std::vector<CPoint> pts;
        pts.reserve(size_t(o.H - start) / size_t(step) + 2);
        auto at = [&](int x) { pts.emplace_back(x, SaturatingTrunc(s * std::exp(5.0 * x / H) + c)); };
        for (long long x = start; x < o.H; x += step) at(int(x));
        at(o.H);
        dc.Polyline(pts.data(), int(pts.size()));
    }
    const int tick = SaturatingTrunc(x0);
    dc.Line(tick, o.G - k3, tick, o.G);
    dc.Line(o.H, area.top + k2, o.H, o.G);
}

void PileSketch::DrawDualMarks(CDC& dc, int headX, int toeX, const Outline& o) {
    const float k = dc.ScaleX();
    const int w = ScaledPixels(5, k), h = ScaledPixels(3, k);
    // Each mark is a block standing on the top edge, 5 wide and 3 high before scaling.
    auto mark = [&](int x, COLORREF colour) { dc.FillSolidRect(CRect(x, o.G - h, x + w, o.G), colour); };
    mark(o.X, RGB(0, 0, 0));
    mark(o.H - w, RGB(0, 0, 0));
    // Red comes after black, so where the outline starts at the head the red mark covers the black
    // one.
    mark(headX, RGB(255, 0, 0));
    mark(toeX, RGB(255, 0, 0));
}
