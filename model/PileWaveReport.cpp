// How a record draws itself into a report: a cell of a project page, the curve box of a
// single-pile page, a picture or a bitmap. Unlike the screen drawing it goes straight into
// the given context without a cached bitmap, scales its pens to the target, lays itself
// out from the target's resolution and text metrics, can show the up-going wave in a band
// of its own and draws a copy of the pile sketch. It reads the record and writes nothing
// into it.
#include "model/PileWave.h"

#include "model/AxisRulers.h"
#include "model/PrintInfos.h"
#include "model/ReportPaint.h"
#include "model/TimeZoom.h"
#include "platform/DeviceClip.h"
#include "platform/NumericCast.h"

#include <QFontMetrics>
#include <algorithm>
#include <cmath>

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = 0;

enum class ReportForm { Single, Project };

// The part of the segment a-b inside the band -h <= y <= h; false when none of it is.
bool ClipSegmentToBand(CPoint& a, CPoint& b, int h) {
    if (a.y >= -h && a.y <= h && b.y >= -h && b.y <= h) return true;
    QPointF p(a.x, a.y), q(b.x, b.y);
    const double wide = 1e12;  // the band is cut in y only
    if (!ClipSegment(p, q, QRectF(QPointF(-wide, -h), QPointF(wide, h)))) return false;
    a = CPoint(SaturatingTrunc(p.x()), SaturatingTrunc(p.y()));
    b = CPoint(SaturatingTrunc(q.x()), SaturatingTrunc(q.y()));
    return true;
}

// The polyline of the points cut to the band, segment by segment.
void DrawClippedCurve(CDC& dc, const std::vector<CPoint>& pts, int h) {
    std::vector<CPoint> run;
    auto flush = [&] {
        if (run.size() >= 2) dc.Polyline(run.data(), int(run.size()));
        run.clear();
    };
    for (size_t i = 1; i < pts.size(); ++i) {
        CPoint a = pts[i - 1], b = pts[i];
        if (!ClipSegmentToBand(a, b, h)) {
            flush();
            continue;
        }
        if (run.empty() || !(run.back() == a)) {
            flush();
            run.push_back(a);
        }
        run.push_back(b);
        if (!(b == pts[i])) flush();
    }
    flush();
}

// The report form of the lobe fill: vertical stems from the zero line to every point on
// the chosen side, at most half the plot high, which gives a hatched fill on printers.
void DrawLobeStems(const CPileWave& r, int fillMode, const std::vector<CPoint>& pts, const CRect& plot, CDC& dc) {
    const int dpiFactor = dc.DpiX() / 96;
    const float base = r.m_TimeZoom * float(dpiFactor);
    const int width = SaturatingTrunc(r.m_nSamples > 768 ? base : 2.0f * base);
    const GdiPen old = dc.SelectPen(GdiPen{PS_SOLID, width, kBlack});
    const int h = plot.Height() / 2;
    for (const CPoint& p : pts) {
        if (p.y < 0 && (fillMode & 1)) dc.Line(p.x, 0, p.x, std::max(p.y, -h));
        else if (p.y > 0 && (fillMode & 2)) dc.Line(p.x, 0, p.x, std::min(p.y, h));
    }
    dc.SelectPen(old);
}

// The up-going wave in its band: a zero line and the curve of its first visible samples.
void DrawUpgoingWave(const CPileWave& r, const CRect& band, const ReportPaintParams& p, CDC& dc) {
    if (r.m_pVup.empty() || band.IsRectEmpty()) return;
    const int k = dc.DpiX() / 96;
    const CPoint oldOrigin = dc.GetViewportOrg();
    dc.SetViewportOrg(oldOrigin.x + band.left, oldOrigin.y + (band.top + band.bottom) / 2);
    const GdiPen oldPen = dc.SelectPen(GdiPen{PS_SOLID, k, kBlack});
    dc.Line(0, 0, band.Width(), 0);
    float m = -100.0f;
    for (float v : r.m_pVup) m = std::max(m, std::fabs(v));
    const int v = std::min(VisibleSampleCount(r.m_nSamples, r.m_TimeZoom), int(r.m_pVup.size()));
    if (m > 0.0f && v > 1) {
        const float fy = float(band.Height()) * 0.5f / m * r.m_AmpFactor;
        const float step = float(band.Width()) / float(v - 1);
        std::vector<CPoint> pts;
        pts.reserve(size_t(v));
        for (int i = 0; i < v; ++i) pts.emplace_back(SaturatingTrunc(float(i) * step), SaturatingTrunc(-r.m_pVup[size_t(i)] * fy));
        dc.SelectPen(MakeCurvePen(p.curveStyles[CurveUpgoingWave], float(k)));
        dc.Polyline(pts.data(), int(pts.size()));
    }
    dc.SelectPen(oldPen);
    dc.SetViewportOrg(oldOrigin.x, oldOrigin.y);
}

void DrawReport(const CPileWave& r, CDC& dc, const ReportPaintParams& p, ReportForm form) {
    const int curveMode = p.curveMode >= 0 ? p.curveMode : r.m_CurveMode;
    const int axisMode = p.axisMode >= 0 ? p.axisMode : r.m_AxisMode;
    const int fillMode = p.fillMode >= 0 ? p.fillMode : r.m_FillMode;
    const CRect& cell = p.cell;
    if (cell.IsRectEmpty()) return;

    // The samples shown: count / zoom from the first, never past the record's end.
    const int first = std::clamp(p.firstSample, 0, std::max(r.m_nSamples - 1, 0));
    int v = VisibleSampleCount(p.sampleCount, r.m_TimeZoom);
    v = std::min(v, r.m_nSamples - first);

    const GdiFont oldFont = p.labelFont ? dc.SelectFont(*p.labelFont) : dc.CurrentFont();
    const bool sketch = form == ReportForm::Project ? p.showPileProject : (p.forceLayout || p.showPileSingle);
    const ReportLayout layout = CPileWave::LayoutPrintPage(cell, r, dc, sketch, p);
    const CRect& plot = layout.plot;
    const int k = std::max(1, dc.DpiX() / 96);

    const float q = form == ReportForm::Project ? float(cell.Height()) / 500.0f : float(cell.Height() / 500);
    dc.FillSolidRect(cell, kWhite);

    const GdiPen framePen = MakeCurvePen(p.curveStyles[CurveTimeAxis], q);
    const GdiPen oldPen = dc.SelectPen(framePen);
    dc.Line(plot.left, plot.bottom, plot.right, plot.bottom);
    const int mid = (plot.top + plot.bottom) / 2;
    dc.SelectPen(GdiPen{PS_DASH, 1, CPileWave::CentreLinePenColour()});
    dc.Line(plot.left, mid, plot.right, mid);

    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(kBlack);
    dc.SelectPen(framePen);
    if (v >= 2) {
        AxisInput in;
        in.zeroSample = r.m_Head;
        in.secondSample = r.m_Head;
        in.endSample = r.m_End;
        in.dt = r.m_Dt;
        in.plotLeft = plot.left;
        in.baseline = plot.bottom;
        in.plotRight = plot.right;
        in.lowerLimit = cell.bottom;
        in.firstVisible = first;
        in.visibleCount = v;
        const bool smallTicks = form == ReportForm::Project && p.row >= 6;
        const int spacing = form == ReportForm::Single || p.sketchOption ? 20 : 20 / std::max(p.column, 1);
        if (axisMode == 1) {
            TimeAxis axis(in);
            if (form == ReportForm::Project) {
                axis.m_MajorTick = smallTicks ? 3 : 4;
                axis.m_MinorTick = smallTicks ? 2 : 3;
            }
            axis.m_TargetSpacing = spacing;
            axis.Draw(dc);
        } else if (axisMode == 2) {
            DepthAxis axis(in, r.m_C1, r.m_C);
            if (form == ReportForm::Project) {
                axis.m_MajorTick = smallTicks ? 3 : 4;
                axis.m_MinorTick = smallTicks ? 2 : 3;
            }
            axis.m_TargetSpacing = spacing;
            axis.Draw(dc);
        }
    }

    if (sketch && !layout.sketch.IsRectEmpty()) {
        // A copy of the record's sketch at the report's rectangle; the record keeps its own.
        PileSketch copy = r.m_Sketch;
        copy.m_pOwner = const_cast<CPileWave*>(&r);  // the sketch drawing only reads its owner
        copy.m_Rect = layout.sketch;
        copy.m_bShow = p.sketchOption ? 1 : 0;
        copy.m_Bitmap = QImage();
        if (form == ReportForm::Single) copy.m_bDual = 1;
        const CString label = form == ReportForm::Project ? r.FormatLengthDiameterRatio(p.lengthDiameter) : CString();
        PileSketch::DrawPileSchematic(dc, copy, label);
    }

    const float A = r.AmplitudeScale(0, 0);
    const float fy = A > 0.0f ? float(plot.Height()) * 0.5f / A * r.m_AmpFactor : 0.0f;
    const float step = v > 1 ? float(plot.Width()) / float(v - 1) : 0.0f;
    const bool scaled = v > 1 && A > 0.0f && std::isfinite(fy) && std::isfinite(step);
    if (scaled) {
        const CPoint oldOrigin = dc.SetViewportOrg(plot.left, mid);
        const int h = plot.Height() / 2;
        auto curve = [&](const std::vector<float>& x, CurveItem item) {
            if (x.size() < size_t(first + v)) return;
            std::vector<CPoint> pts;
            pts.reserve(size_t(v));
            for (int i = 0; i < v; ++i)
                pts.emplace_back(SaturatingTrunc(float(i) * step), SaturatingTrunc(-x[size_t(first + i)] * fy));
            dc.SelectPen(MakeCurvePen(p.curveStyles[item], float(k)));
            DrawClippedCurve(dc, pts, h);
            if (fillMode) DrawLobeStems(r, fillMode, pts, plot, dc);
        };
        if (curveMode == 0 || curveMode == 2) curve(r.m_pDisplayV1, CurveV1);
        if (curveMode == 1 || curveMode == 2) curve(r.m_pDisplayV2, CurveV2);
        dc.SetViewportOrg(oldOrigin.x, oldOrigin.y);
    }

    if (v > 1) {
        const float unit = float(plot.Width()) / float(v - 1);
        auto markerLine = [&](int sample, CurveItem item) {
            const int x = SaturatingTrunc(float(sample - first) * unit + float(plot.left));
            dc.SelectPen(MakeCurvePen(p.curveStyles[item], q));
            dc.Line(x, plot.top, x, plot.bottom);
        };
        if (first <= r.m_Head && r.m_Head <= first + v - 1) markerLine(r.m_Head, CurvePileHead);
        if (first <= r.m_End && r.m_End <= first + v - 1) markerLine(r.m_End, CurvePileToe);
        // Defect lines only where they fall on the plot: outside it they would cross the
        // sketch or the next cell of a project page.
        for (const PileDefect& d : r.m_Defects) {
            const double x = double(d.Sample - first) * unit + plot.left;
            if (x < plot.left || x > plot.right) continue;
            markerLine(d.Sample, CurveDefect);
        }
    }

    if (layout.upgoing) DrawUpgoingWave(r, layout.upgoingBand, p, dc);

    dc.SetTextColor(oldText);
    dc.SetBkMode(oldMode);
    dc.SelectPen(oldPen);
    dc.SelectFont(oldFont);
}

}  // namespace

ReportPaintParams ReportPaintParams::FromSettings(const CPrintInfos& s) {
    ReportPaintParams p;
    p.travellingWave = s.TravellingWave != 0;
    p.showPileSingle = s.IsShowPile != 0;
    p.showPileProject = s.WaveInfo[5] != 0;
    p.lengthDiameter = s.Scale != 0;
    p.row = s.Row;
    p.column = s.Column;
    for (int i = 0; i < kCurveFormatCount; ++i) p.curveStyles[size_t(i)] = CurveFormatAt(i);
    return p;
}

ReportLayout CPileWave::LayoutPrintPage(const CRect& cell, const CPileWave& r, CDC& dc, bool s, const ReportPaintParams& p) {
    const int curveMode = p.curveMode >= 0 ? p.curveMode : r.m_CurveMode;
    const bool u = p.travellingWave && curveMode == 2;
    const int k = SaturatingTrunc(float(dc.DpiX() / 96) * p.factorX);
    const QFontMetrics fm(CDC::MakeQFont(dc.CurrentFont()));
    const int d = SaturatingTrunc(float(fm.height() + 2 * fm.leading()) * 1.7f);
    const float f = u ? (s ? 0.425f : 0.5f) : (s ? 0.85f : 1.0f);
    const int e = u ? (s ? 3 : 2) : (s ? 2 : 1);
    const int mt = r.m_MarginTop, mr = r.m_MarginRight;
    const int mb = p.marginBottom >= 0 ? p.marginBottom : r.m_MarginBottom;
    const int l = cell.left, t = cell.top, rt = cell.right, b = cell.bottom;

    const int H = b - k * (mt + mb + e) - t - d;
    ReportLayout out;
    out.upgoing = u;
    out.plot = CRect(l, k * mt + t, rt - k * mr, SaturatingTrunc(float(H) * f + float(t)));
    const int pb = out.plot.bottom;
    if (u) {
        const int bottom = s ? SaturatingTrunc(float(H) * 0.425f + float(k + d + pb)) : b - k * mb;
        out.upgoingBand = CRect(l, k + d + pb, out.plot.right, bottom);
    } else {
        out.upgoingBand = CRect(0, d + pb, 0, d + pb);
    }
    if (s) out.sketch = CRect(out.plot.left, k + out.upgoingBand.bottom, out.plot.right, b - k * mb);
    return out;
}

CString CPileWave::FormatLengthDiameterRatio(bool wanted) const {
    if (!wanted) return CString();
    if (!(m_Diameter >= 0.000001f)) return QStringLiteral(" L/D= ");
    return QString(" L/D=%1").arg(SaturatingTrunc(double(m_LengthFromMarkers) * 1000.0 / double(m_Diameter)));
}

void CPileWave::DrawForSingleReport(CDC& dc, const ReportPaintParams& p) const { DrawReport(*this, dc, p, ReportForm::Single); }
void CPileWave::DrawForProjectReport(CDC& dc, const ReportPaintParams& p) const { DrawReport(*this, dc, p, ReportForm::Project); }
