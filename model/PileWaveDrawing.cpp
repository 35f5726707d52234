// How a record draws itself in the waveform panes: the layout of the pane, the
// rendering of curves, zero line, ruler, lobes, defect, head and toe lines into the
// cached bitmap, and the paint that blits it and draws what follows the mouse.
#include "model/PileWave.h"

#include "model/AxisRulers.h"
#include "model/TimeZoom.h"
#include "platform/Colors.h"
#include "platform/NumericCast.h"

#include <cmath>

COLORREF CPileWave::s_CentreLineColour = CPileWave::kCentreLineUnset;

namespace {

constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrey = RGB(0xDE, 0xDE, 0xDE);
constexpr COLORREF kSelectedBox = 0x6464F4;
constexpr COLORREF kPivotColour = 0x0000FF;
constexpr COLORREF kScreenFill = 0xB46E42;

int VisibleSamples(const CPileWave& r) { return VisibleSampleCount(r.m_nSamples, r.m_TimeZoom); }

// Odd records of the overview lists get a grey background; the average record never.
bool IsGreyRecord(const CPileWave& r) { return !r.m_bAverage && (r.m_RecordNo % 2) != 0; }


// x of a marker sample over the plot width, as the head, toe and pivot lines place it;
// false when the record has a single sample.
bool MarkerX(const CPileWave& r, int sample, std::int64_t& x) {
    if (r.m_nSamples <= 1) return false;
    x = std::int64_t(r.m_PlotBox.Width()) * sample / (r.m_nSamples - 1);
    return true;
}

// The points of one displayed curve relative to (plot left, zero line).
std::vector<CPoint> CurvePoints(const std::vector<float>& curve, int v, float step, float f) {
    std::vector<CPoint> pts;
    const int count = std::min(v, int(curve.size()));
    pts.reserve(std::max(count, 0));
    for (int i = 0; i < count; ++i) pts.emplace_back(SaturatingTrunc(float(i) * step), SaturatingTrunc(-curve[i] * f));
    return pts;
}

// The record's background in the coordinates DrawWave draws in: on screen the picture
// starts at the view's top; one pixel wider to the left.
CRect WaveBackground(const CPileWave& r, bool screen) {
    CRect background = r.m_ViewRect;
    if (screen) background.OffsetRect(0, -r.m_ViewRect.top);
    background.left -= 1;
    return background;
}

}  // namespace

COLORREF CPileWave::CentreLinePenColour() {
    // The unset value is no colour at all: a white line on the white background would
    // leave the zero line invisible, so it is drawn in a mid grey.
    return s_CentreLineColour == kCentreLineUnset ? kCentreLineDefault : (s_CentreLineColour & 0xFFFFFF);
}

int CPileWave::LayoutWave(int l, int t, int r, int b) {
    m_ViewRect.SetRect(l, t, r, b);
    m_PlotRect.SetRect(l + m_MarginLeft, t + m_MarginTop, r - 120,
                       SaturatingTrunc(double(t + m_MarginTop) + double(b - t) * 2.0 / 3.0));
    CRect& sketch = m_Sketch.m_Rect;
    sketch.SetRect(m_PlotRect.left, m_PlotRect.bottom + m_SketchGap, m_PlotRect.right, b - m_MarginBottom);
    if (sketch.Height() > 50) {
        sketch.top = sketch.bottom - 50;
        m_PlotRect.bottom = sketch.top - m_SketchGap;
    }
    m_RecordBox.SetRect(l + 1, t + 1, l + 40, t + 20);
    m_Readout1.m_Rect.SetRect(m_PlotRect.right, m_PlotRect.top, r - m_MarginRight, sketch.bottom);
    const int u = m_PlotRect.left + m_PlotRect.Width() * 3 / 4;
    m_GainBox1.SetRect(u, m_PlotRect.bottom - 20, u + 50, m_PlotRect.bottom);
    m_GainBox2 = m_GainBox1;
    m_GainBox2.OffsetRect(m_PlotRect.Width() / 8, 0);
    m_PlotBox = m_PlotRect;
    return 1;
}

int CPileWave::RenderWave(CDC& dc, BOOL print) {
    m_TextColour = 0;
    if (print) {
        m_FillColour = 0;
    } else {
        m_V1Colour = CurveFormatAt(CurveV1).Color;
        m_V2Colour = CurveFormatAt(CurveV2).Color;
        m_FillColour = kScreenFill;
    }
    // The picture of the last rendering is drawn over again while its size holds. Its white
    // fill is left out when the background DrawWave paints first covers every pixel.
    const int width = m_ViewRect.Width(), height = m_ViewRect.Height();
    const CRect background = WaveBackground(*this, !dc.IsPrinting());
    const bool covered = background.left <= 0 && background.top <= 0 && background.right >= width &&
                         background.bottom >= height;
    CDC::ReuseCompatibleBitmap(m_WaveBitmap, width, height, !covered);
    if (m_WaveBitmap.isNull()) return 0;
    {
        CDC mem(&m_WaveBitmap, dc);
        DrawWave(mem, *this, dc);
    }
    if (m_bOverview || m_bNoAnalysis) {
        m_Sketch.m_bDual = 0;
        PileSketch::RenderPileSchematic(m_Sketch, dc);
    }
    return 1;
}

float CPileWave::AmplitudeScale(BOOL ignoreFixed, BOOL byMode) const {
    if (!ignoreFixed && m_FixedScale > 0.0f) return m_FixedScale;
    // The running value starts signed at the first sample and takes every larger magnitude.
    auto grow = [](float& running, const std::vector<float>& x, size_t from) {
        for (size_t i = from; i < x.size(); ++i) {
            const float a = std::fabs(x[i]);
            if (a > running) running = a;
        }
    };
    if (byMode && m_CurveMode == 1) {
        if (m_pDisplayV2.empty()) return 0.0f;
        float running = m_pDisplayV2[0];
        grow(running, m_pDisplayV2, 1);
        return running;
    }
    if (m_pDisplayV1.empty()) return 0.0f;
    float running = m_pDisplayV1[0];
    if (byMode && m_CurveMode == 0) {
        grow(running, m_pDisplayV1, 1);
    } else {
        grow(running, m_pDisplayV1, 0);
        grow(running, m_pDisplayV2, 0);
    }
    return running;
}

int CPileWave::DrawWave(CDC& mem, CPileWave& r, CDC& target) {
    const float k = target.ScaleX();
    const bool screen = !target.IsPrinting();
    // On screen the bitmap starts at the view's top.
    const int dy = screen ? -r.m_ViewRect.top : 0;
    auto moved = [dy](CRect rc) {
        rc.OffsetRect(0, dy);
        return rc;
    };
    const CRect view = moved(r.m_ViewRect);
    const CRect plot = moved(r.m_PlotRect);

    mem.FillSolidRect(WaveBackground(r, screen), (r.m_bAverage || (r.m_RecordNo % 2) == 0) ? kWhite : kGrey);

    const GdiPen framePen = MakeCurvePen(CurveFormatAt(CurveTimeAxis), k);
    const GdiPen oldPen = mem.SelectPen(framePen);
    mem.Line(plot.left, plot.bottom, plot.right, plot.bottom);

    const int mid = (plot.top + plot.bottom) / 2;
    mem.SelectPen(GdiPen{PS_DASH, SaturatingTrunc(float(r.m_LineWidth) * k), CentreLinePenColour()});
    mem.Line(plot.left, mid, plot.right, mid);

    const int v = VisibleSamples(r);
    const float step = v > 1 ? float(plot.Width()) / float(v - 1) : 0.0f;
    const float A = r.AmplitudeScale(0, 1);
    const float f = A > 0.0f ? float(plot.Height()) * 0.5f / A * r.m_AmpFactor : 0.0f;
    // A window of one sample has no horizontal scale: its curves, lobes and defect lines
    // are left out. An all-zero record has no vertical scale: its curves and lobes are
    // left out, but its defect lines, which need none, are still drawn.
    const bool placed = v > 1 && std::isfinite(step);
    const bool scaled = placed && A > 0.0f && std::isfinite(f);

    const GdiFont oldFont = mem.SelectFont(GdiFont{"Arial", SaturatingTrunc(16.0f * k), 400});
    const int oldMode = mem.SetBkMode(TRANSPARENT);
    const COLORREF oldText = mem.SetTextColor(r.m_TextColour);

    // The ruler draws with the pen in force: the plot frame's.
    mem.SelectPen(framePen);
    AxisInput in;
    in.zeroSample = r.m_Head;
    in.secondSample = r.m_AxisMode == 1 ? r.m_HeadCopy : r.m_Head;
    in.endSample = r.m_End;
    in.dt = r.m_Dt;
    in.plotLeft = plot.left;
    in.baseline = plot.bottom;
    in.plotRight = plot.right;
    in.lowerLimit = view.bottom;
    in.firstVisible = 0;
    in.visibleCount = v;
    if (r.m_AxisMode == 1) {
        TimeAxis(in).Draw(mem);
    } else if (r.m_AxisMode == 2) {
        DepthAxis(in, r.m_C, r.m_C).Draw(mem);
    }

    CRect box1 = moved(r.m_GainBox1), box2 = moved(r.m_GainBox2);
    mem.DrawText(QString("Exp: %1").arg(r.m_Gain), box1, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    mem.DrawText("+ 5", box2, DT_CENTER | DT_VCENTER | DT_SINGLELINE);

    if (screen) mem.IntersectClipRect(plot);
    const CPoint oldOrigin = mem.SetViewportOrg(plot.left, mid);
    if (scaled) {
        if (r.m_CurveMode == 0 || r.m_CurveMode == 2) {
            const std::vector<CPoint> pts = CurvePoints(r.m_pDisplayV1, v, step, f);
            mem.SelectPen(MakeCurvePen(CurveFormatAt(CurveV1), k));
            mem.Polyline(pts.data(), int(pts.size()));
            if (r.m_CurveMode == 0 && r.m_FillMode) r.FillLobes(mem, pts);
        }
    }
    if (placed && !r.m_Defects.empty()) {
        mem.SelectPen(MakeCurvePen(CurveFormatAt(CurveDefect), k));
        for (size_t i = 0; i < r.m_Defects.size(); ++i) {
            const int s = r.m_Defects[i].Sample;
            if (s >= v) continue;
            const int x = SaturatingTrunc(float(s) * step);
            mem.Line(x, -plot.bottom, x, plot.bottom);
            if (i < r.m_DefectX.size()) r.m_DefectX[i] = x;
        }
    }
    if (scaled) {
        if (r.m_CurveMode == 1 || r.m_CurveMode == 2) {
            const std::vector<CPoint> pts = CurvePoints(r.m_pDisplayV2, v, step, f);
            mem.SelectPen(MakeCurvePen(CurveFormatAt(CurveV2), k));
            mem.Polyline(pts.data(), int(pts.size()));
            if (r.m_CurveMode == 1 && r.m_FillMode) r.FillLobes(mem, pts);
        }
    }

    mem.SetViewportOrg(plot.left, 0);
    if (r.m_bOverview || r.m_bNoAnalysis) {
        std::int64_t headX = 0, toeX = 0;
        if (MarkerX(r, r.m_Head, headX) && MarkerX(r, r.m_End, toeX)) {
            const int hx = SaturatingTrunc(double(headX) * r.m_TimeZoom);
            const int tx = SaturatingTrunc(double(toeX) * r.m_TimeZoom);
            mem.SelectPen(MakeCurvePen(CurveFormatAt(CurvePileHead), k));
            mem.Line(hx, plot.top, hx, plot.bottom);
            mem.SelectPen(MakeCurvePen(CurveFormatAt(CurvePileToe), k));
            mem.Line(tx, plot.top, tx, plot.bottom);
        }
    }

    mem.SetViewportOrg(oldOrigin.x, oldOrigin.y);
    mem.RemoveClip();
    mem.SetTextColor(oldText);
    mem.SetBkMode(oldMode);
    mem.SelectFont(oldFont);
    mem.SelectPen(oldPen);
    return 1;
}

int CPileWave::BuildLobePolygon(std::vector<CPoint>& out, const CPoint* p, int count, int sign) {
    out.clear();
    if (!p || count <= 0) return 0;
    out.reserve(size_t(count) * 2);
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            const CPoint a = p[i - 1], b = p[i];
            if ((a.y > 0 && b.y < 0) || (a.y < 0 && b.y > 0)) {
                const float fraction = float(b.x - a.x) / float(std::int64_t(b.y) - a.y);
                out.emplace_back(SaturatingTrunc(float(b.x) - fraction * float(b.y)), 0);
            }
        }
        out.push_back(p[i]);
    }
    // Screen y grows downwards: positive values have y < 0.
    for (CPoint& q : out) {
        if (sign == 1 ? q.y > 0 : q.y < 0) q.y = 0;
    }
    return int(out.size());
}

int CPileWave::FillLobes(CDC& dc, const std::vector<CPoint>& points) {
    if (points.empty()) return 1;
    std::vector<CPoint> lobe, polygon;
    dc.SelectBrush(m_FillColour);
    for (int sign : {1, 0}) {
        const int bit = sign == 1 ? 1 : 2;
        if (!(m_FillMode & bit)) continue;
        const int j = BuildLobePolygon(lobe, points.data(), int(points.size()), sign);
        if (j <= 0) continue;
        polygon.clear();
        polygon.reserve(size_t(j) + 2);
        polygon.emplace_back(lobe.front().x, 0);
        polygon.insert(polygon.end(), lobe.begin(), lobe.end());
        polygon.emplace_back(lobe.back().x, 0);
        dc.Polygon(polygon.data(), int(polygon.size()));
    }
    dc.SelectBrush(kWhite);
    return 1;
}

int CPileWave::PaintWave(CDC& dc) {
    const float k = dc.ScaleX();
    const bool screen = !dc.IsPrinting();
    const bool analysis = !m_bOverview && !m_bNoAnalysis;
    const BOOL grey = IsGreyRecord(*this) ? 1 : 0;

    if (!m_WaveBitmap.isNull()) {
        const int top = m_ViewRect.top;  // the bitmap starts at the view's top
        const int plotHeight = m_PlotRect.Height();
        if (analysis) {
            dc.FillSolidRect(CRect(m_PlotRect.right, plotHeight + m_SketchGap, m_ViewRect.right, m_ViewRect.bottom), kWhite);
        }
        m_Readout1.Render(&dc, grey);  // drawn again only when its lines change
        const QImage& sketch = m_Sketch.m_Bitmap;
        const QImage& panel = m_Readout1.m_Bitmap;
        // The sketch and the panel are copied into the picture only when they, the picture
        // or the layout changed since the last paint: a mouse move costs one blit, or two
        // when the read-outs changed. (The panel lies beside the sketch band, so it can be
        // copied alone.)
        PaintedParts parts{m_WaveBitmap.cacheKey(), analysis ? 0 : sketch.cacheKey(), panel.cacheKey(),
                           m_ViewRect, m_Readout1.m_Rect, plotHeight + m_SketchGap, analysis, m_bOverview != 0};
        PaintedParts sketchPart = parts, lastSketchPart = m_PaintedParts;
        sketchPart.panel = lastSketchPart.panel = 0;
        const bool copySketch = !(sketchPart == lastSketchPart);
        if (copySketch || parts.panel != m_PaintedParts.panel) {
            {
                CDC mem(&m_WaveBitmap, dc);
                if (!analysis && copySketch) {
                    if (!m_bOverview) {
                        mem.FillSolidRect(CRect(0, plotHeight + m_SketchGap, m_ViewRect.Width(), m_ViewRect.Height()), kWhite);
                    }
                    mem.BitBlt(m_ViewRect.left, plotHeight + m_SketchGap, sketch.width(), sketch.height(), sketch, 0, 0);
                }
                mem.BitBlt(m_Readout1.m_Rect.left, m_Readout1.m_Rect.top - top, panel.width(), panel.height(), panel, 0, 0);
            }
            parts.picture = m_WaveBitmap.cacheKey();
            m_PaintedParts = parts;
        }
    }
    dc.BitBlt(m_ViewRect.left, m_ViewRect.top, m_ViewRect.Width(), m_ViewRect.Height(), m_WaveBitmap, 0, 0);

    // The record box over the blitted picture.
    dc.SelectBrush(m_bSelected ? kSelectedBox : kWhite);
    dc.Rectangle(m_RecordBox);
    dc.SelectBrush(kWhite);
    {
        const int oldMode = dc.SetBkMode(TRANSPARENT);
        CRect box = m_RecordBox;
        const CString text = m_bAverage ? CString("AVG") : QString("%1/%2").arg(m_RecordNo).arg(m_RecordCount);
        dc.DrawText(text, box, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.SetBkMode(oldMode);
    }

    const CRect& b = m_PlotBox;
    if (screen) {
        const int x = m_CursorX, y = m_CursorY;
        if (analysis) {
            const bool inBox = IsPointInRect(b.left, b.top, b.right, b.bottom, x, y);
            const bool inDiagram = IsPointInRect(m_DiagramRect.left, m_DiagramRect.top, m_DiagramRect.right,
                                                 m_DiagramRect.bottom, x, y);
            if ((inBox || inDiagram) && m_MarkerStep == 0) dc.Line(x, b.top, x, b.bottom);
        } else if (IsPointInRect(m_PlotRect.left, m_PlotRect.top, m_PlotRect.right, m_PlotRect.bottom, x, y)) {
            dc.Line(x, m_PlotRect.top, x, m_PlotRect.bottom);
        }
    }

    if (analysis && MeasureDualVelocity()) {
        const GdiPen oldPen = dc.CurrentPen();
        const CurveFormat& f1 = CurveFormatAt(CurveV1);
        const CurveFormat& f2 = CurveFormatAt(CurveV2);
        const GdiPen v1{PS_SOLID, SaturatingTrunc(float(f1.Width) * k), f1.Color};
        const GdiPen v2{PS_SOLID, SaturatingTrunc(float(f2.Width) * k), f2.Color};
        auto marker = [&](float x, const GdiPen& pen) {
            const int xi = SaturatingTrunc(x);
            if (xi >= b.right) return;  // the toe lines only while inside the box
            dc.SelectPen(pen);
            dc.Line(xi, b.top, xi, b.bottom);
        };
        marker(m_LineXT1, v1);
        marker(m_LineXT2, v2);
        marker(m_MarkX[2], v2);
        marker(m_MarkX[3], v1);
        dc.SelectPen(oldPen);
    }

    // The rotation pivot, only while it is set (the unset value would overflow the x).
    Host* host = GetHost();
    if (screen && host && host->PositionClickMode() && m_Pivot != 1000000) {
        std::int64_t x = 0;
        if (MarkerX(*this, m_Pivot, x)) {
            const int px = SaturatingTrunc(double(x) + b.left);
            const GdiPen oldPen = dc.SelectPen(GdiPen{PS_SOLID, SaturatingTrunc(2.0f * k), kPivotColour});
            dc.Line(px, b.top, px, b.bottom);
            dc.SelectPen(oldPen);
        }
    }
    return 1;
}
