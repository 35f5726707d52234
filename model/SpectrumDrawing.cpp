// The spectrum plot: frequency axis, amplitude curves with their lobes, and the
// frequency-difference lines with their spacing and length labels. Everything is drawn
// with explicit offsets from the plot's bottom-left corner, so the same drawing serves
// the cached screen bitmap, a printer page and the export bitmap.
#include "model/LineStyleTable.h"
#include "model/PileWave.h"
#include "model/Spectrum.h"
#include "model/StartupTables.h"
#include "platform/CLocale.h"
#include "platform/DrawContext.h"
#include "platform/NumericCast.h"

#include <QPolygon>
#include <algorithm>
#include <cmath>

namespace {

// The line style of the mouse line.
constexpr int kMouseLineStyle = 1;

// Must stay in ascending order: LayoutFreqAxis keeps the last step that passes its test and starts
// from the first entry.
constexpr int kTickSteps[] = {50,    100,    200,    250,    300,    400,    500,    600,    750,    800,   1000,
                              2000,  5000,   10000,  15000,  20000,  25000,  30000,  50000,  75000,  100000,
                              125000, 150000, 175000, 200000, 250000, 300000, 350000, 400000, 500000, 750000,
                              1000000};

// A point font of tenths of a point: its character height at the context's resolution.
GdiFont PointFont(const CString& face, int tenths, const CDC& dc) {
    // 720 tenths of a point make an inch, so 9.5 point at 96 DPI is 95 x 96 / 720 = 12.67, rounded
    // to 13. The minus sign asks for character height rather than cell height, as in a Windows
    // LOGFONT.
    return GdiFont{face, -SaturatingTrunc(double(tenths) * dc.DpiY() / 720.0 + 0.5), 400};
}

// The pen of a line-style entry with the colour of another drawing item.
GdiPen CurvePenOfStyle(COLORREF colour, int styleIndex, const CDC& dc) {
    const LineStyle& s = LineStyleTable[styleIndex];
    return MakeLineStylePen(LineStyle{colour, s.solid, s.width}, dc.ScaleX());
}

// The least of 1, 2, 5, 10, 20, 50, ... that is at least need (need >= 1).
qint64 RoundStride(qint64 need) {
    for (qint64 power = 1;; power *= 10)
        for (qint64 m : {1, 2, 5})
            if (m * power >= need) return m * power;
}

// Text drawn at x, moved left as far as needed to end inside bounds and never left of them.
void TextOutInside(CDC& dc, int x, int y, const CString& text, const CRect& bounds) {
    const int w = dc.GetTextExtent(text).cx;
    x = std::max(bounds.left, std::min(x, bounds.right - w));
    dc.TextOut(x, y, text);
}

}  // namespace

CSpectrum::AxisLayout CSpectrum::LayoutFreqAxis(float dt, int k) {
    AxisLayout a;
    k = ClampRefineFactor(k);
    // Half the sampling rate, divided by k: 10 microseconds and k = 1 give 50000 Hz. An interval
    // of 0 or less gives span 0, for which DrawFreqAxis draws no ticks.
    a.span = (dt > 0.0f) ? (1000000.0f / dt) / float(2 * k) : 0.0f;
    if (a.span >= 1000000.0f) {
        a.unit = "MHz";
        a.divisor = 1000000.0f;
    } else if (a.span >= 1000.0f) {
        a.unit = "kHz";
        a.divisor = 1000.0f;
    }
    // The largest step that still gives five labels; below a 250 Hz span none does and
    // the smallest step is kept.
    a.step = kTickSteps[0];
    // For 50000 Hz the last step that passes is 10000, since 50000 / 10000 = 5 while 15000 gives
    // only 3.3; that makes 5 ticks.
    for (int s : kTickSteps)
        if (a.span / float(s) >= 5.0f) a.step = s;
    a.ticks = SaturatingTrunc(a.span / float(a.step));
    // Tests the highest label, number ticks - 1, in the displayed unit. A 50000 Hz span ends at 40
    // kHz and gets whole numbers; a 5000 Hz span ends at 4 kHz and gets two decimals.
    a.integerLabels = float(a.ticks - 1) * float(a.step) / a.divisor > 5.0f;
    return a;
}

void CSpectrum::DrawFreqAxis(CDC& dc, const CRect& plot, const CRect& bounds) {
    dc.MoveTo(plot.left, plot.bottom);
    dc.LineTo(plot.right, plot.bottom);
    // "Arial", 9.5 point (the axis width 80 plus 15, in tenths of a point).
    const GdiFont oldFont = dc.SelectFont(PointFont("Arial", m_AxisWidth + 15, dc));
    const COLORREF oldText = dc.SetTextColor(m_LineColour);
    const int oldMode = dc.SetBkMode(TRANSPARENT);

    const AxisLayout a = LayoutFreqAxis(m_Dt, m_RefineFactor);
    // The unit and the labels stay inside the drawing (its bitmap on screen).
    TextOutInside(dc, plot.right - 19, plot.bottom + 4, a.unit, bounds);
    const int width = plot.Width();
    if (std::isfinite(a.span) && a.span > 0.0f && width > 0) {
        const auto label = [&a](double value) {
            return a.integerLabels ? CLocale::FormatText("%.0f", value) : CLocale::FormatText("%.2f", value);
        };
        // A tiny sample interval makes the span millions of steps wide: the ticks are then
        // thinned by a round factor so that each label has its own width and a gap of two
        // digits (the last label is the widest).
        double stepValue = a.step;  // exact, for the labels
        float step = float(a.step);
        qint64 ticks = a.ticks;
        const CString last = label(double(ticks - 1) * stepValue / double(a.divisor));
        const int space = std::max(1, dc.GetTextExtent(last).cx + dc.GetTextExtent("00").cx);
        const qint64 most = std::max(1, width / space);
        if (ticks > most && float(width) * step / a.span < float(space)) {
            stepValue *= double(RoundStride((ticks + most - 1) / most));
            step = float(stepValue);
            ticks = std::min<qint64>(SaturatingTrunc(a.span / step), most);
        }
        const int minor = SaturatingTrunc(float(width) * step / a.span / 5.0f);
        for (qint64 i = 0; i < ticks; ++i) {
            const int x = SaturatingTrunc(float(i) * step * float(width) / a.span);
            dc.MoveTo(plot.left + x, plot.bottom);
            dc.LineTo(plot.left + x, plot.bottom + 5);
            for (int j = 1; j <= 4; ++j) {
                dc.MoveTo(plot.left + x + j * minor, plot.bottom);
                dc.LineTo(plot.left + x + j * minor, plot.bottom + 3);
            }
            if (i == 0) continue;
            TextOutInside(dc, plot.left + x - 6, plot.bottom + 5, label(double(i) * stepValue / double(a.divisor)), bounds);
        }
    }
    dc.SetBkMode(oldMode);
    dc.SetTextColor(oldText);
    dc.SelectFont(oldFont);
}

void CSpectrum::Draw(CDC& dc) {
    // On screen the drawing lands in the bitmap, whose origin is the drawing rectangle's.
    CRect draw = m_DrawRect, plot = m_PlotRect;
    CPoint shift;
    if (!dc.IsPrinting()) shift = CPoint(-m_DrawRect.left, -m_DrawRect.top);
    draw.OffsetRect(shift.x, shift.y);
    plot.OffsetRect(shift.x, shift.y);
    if (draw.IsRectEmpty()) return;

    dc.FillSolidRect(draw, RGB(255, 255, 255));
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const GdiPen axisPen = MakeCurvePen(CurveFormatTable[CurvePileSketch], dc);
    const GdiPen v1Pen = CurvePenOfStyle(CurveFormatTable[CurveV1].Color, 3, dc);
    const GdiPen v2Pen = CurvePenOfStyle(CurveFormatTable[CurveV2].Color, 3, dc);

    const GdiPen oldPen = dc.SelectPen(axisPen);
    DrawFreqAxis(dc, plot, draw);

    if (!dc.IsPrinting()) {
        if (m_MousePoint == CPoint()) m_MousePoint.x = m_PlotRect.left;
        if (m_PlotRect.PtInRect(m_CursorPoint)) {
            dc.MoveTo(m_CursorPoint.x + shift.x, plot.top);
            dc.LineTo(m_CursorPoint.x + shift.x, plot.bottom);
        }
    }

    // A plot without area, a zero spectrum or a record of one sample has no scale.
    const float peak = MaxAbsSample(m_CurveSelection == 0 ? 2 : m_CurveSelection - 1);
    const int half = m_n / 2;
    if (plot.Width() > 0 && plot.Height() > 0 && peak > 0.0f && m_SourceSamples >= 2) {
        const float yscale = float(plot.Height()) / peak;
        const float xscale = float(plot.Width()) / float(half);
        dc.IntersectClipRect(draw);
        for (int c = 0; c < 2; ++c) {
            const bool shown = m_CurveSelection == 0 || m_CurveSelection == c + 1;
            if (!shown) continue;
            const std::vector<float>& a = m_Curve[c];
            std::vector<CPoint> points(size_t(half) + 1);
            points[0] = CPoint(plot.left, plot.bottom);
            for (int i = 0; i < half; ++i)
                points[size_t(i) + 1] = CPoint(plot.left + SaturatingTrunc(float(i) * xscale),
                                               plot.bottom + SaturatingTrunc(-a[size_t(i)] * yscale));
            dc.SelectPen(c == 0 ? v1Pen : v2Pen);
            dc.Polyline(points.data(), int(points.size()));
            if (m_FillMode != 0) {
                const GdiPen before = dc.SelectPen(GdiPen{PS_NULL, 0, 0});
                dc.SelectBrush(dc.IsPrinting() ? RGB(0, 0, 0) : m_FillColour);
                FillLobe(dc, a, xscale, yscale);
                dc.SelectPen(before);
            }
        }
        dc.RemoveClip();
    }
    dc.SelectPen(axisPen);
    DrawFreqLines(dc, plot.left, plot.top, plot.right, plot.bottom);
    dc.SelectPen(oldPen);
    dc.SetBkMode(oldMode);
}

void CSpectrum::FillLobe(CDC& dc, const std::vector<float>& amplitude, float xscale, float yscale) {
    CRect plot = m_PlotRect;
    // Repeats the shift of Draw, because this works from m_PlotRect and not from Draw's moved
    // copy.
    if (!dc.IsPrinting()) plot.OffsetRect(-m_DrawRect.left, -m_DrawRect.top);
    const int m = m_n / (2 * m_RefineFactor);
    if (m <= 0) return;
    QPolygon polygon;
    polygon.reserve(m + 2);
    polygon << QPoint(plot.left, plot.bottom);
    int lastX = plot.left;
    for (int i = 0; i < m; ++i) {
        lastX = plot.left + SaturatingTrunc(float(i) * xscale);
        // The extra 1 puts the edge of the fill one pixel below the curve, which Draw has already
        // drawn at the same x.
        polygon << QPoint(lastX, plot.bottom + 1 - SaturatingTrunc(amplitude[size_t(i)] * yscale));
    }
    // Goes straight down from the last point, so that the closing edge runs along the axis.
    polygon << QPoint(lastX, plot.bottom);
    QPainter& p = dc.Painter();
    if (!p.isActive()) return;
    p.drawPolygon(polygon, Qt::WindingFill);
}

void CSpectrum::MarkCoincidentLines(std::array<bool, FreqLineTable::MaxLines>& coincident0,
                                    std::array<bool, FreqLineTable::MaxLines>& coincident1) const {
    coincident0.fill(false);
    coincident1.fill(false);
    // Every pair is compared, so a bin listed twice in one group is marked at each place. The
    // indices stay within the arrays because SetFreqLines limits the counts.
    for (int i = 0; i < m_LineCounts[0]; ++i)
        for (int j = 0; j < m_LineCounts[1]; ++j)
            if (m_LineBins[0][size_t(i)] == m_LineBins[1][size_t(j)]) coincident0[size_t(i)] = coincident1[size_t(j)] = true;
}

void CSpectrum::DrawFreqLines(CDC& dc, int left, int top, int right, int bottom) {
    if (m_LineCounts[0] == 0 && m_LineCounts[1] == 0) return;
    const int H = bottom - top;
    const int width = right - left;
    const int k = m_RefineFactor;
    if (width <= 0 || H <= 0) return;
    const float e = float(width) / (float(m_n / 2) / float(k));
    const int ox = left, oy = bottom;  // the plot's bottom-left corner; y grows downwards
    std::array<bool, FreqLineTable::MaxLines> coincident[2];
    MarkCoincidentLines(coincident[0], coincident[1]);
    const int c1 = m_pRecord ? m_pRecord->m_C1 : 0;

    struct Kind {
        int style;
        int lineEnd;                 // y of the far end of a line
        int connector;               // y of the connector
        int spacingTop, spacingBottom, lengthTop, lengthBottom;
    };
    const Kind kinds[2] = {
        {8, 1 - bottom, top - H * 11 / 12, top - H * 23 / 24, top - H * 22 / 24, top - H * 22 / 24, top - H * 21 / 24},
        {7, top - H * 11 / 12, top - H * 5 / 6, top - H * 21 / 24, top - H * 20 / 24, top - H * 20 / 24, top - H * 19 / 24},
    };
    const GdiPen oldPen = dc.CurrentPen();
    for (int g = 0; g < 2; ++g) {
        const Kind& kind = kinds[g];
        dc.SelectPen(LineStylePen(kind.style, dc));
        int prevX = 0, prevBin = 0;
        for (int i = 0; i < m_LineCounts[size_t(g)]; ++i) {
            const int b = m_LineBins[size_t(g)][size_t(i)];
            const int x = SaturatingTrunc(float(b) * e);
            if (!coincident[g][size_t(i)]) {
                dc.MoveTo(ox + x, oy + top);
                dc.LineTo(ox + x, oy + kind.lineEnd);
            }
            if (i > 0) {
                dc.MoveTo(ox + prevX, oy + kind.connector);
                dc.LineTo(ox + x, oy + kind.connector);
                const int gap = b - prevBin;
                if (m_bLabels && gap != 0) {
                    const double spacing = double(float(gap) * 1000000.0f / m_Dt / float(m_n));
                    const double length = double(float(c1) * m_Dt * float(m_n) / float(gap) / 2000000.0f);
                    CRect band(ox + prevX, oy + kind.spacingTop, ox + x, oy + kind.spacingBottom);
                    band.NormalizeRect();
                    dc.DrawText(CLocale::FormatText("%.0fHz", spacing), band, DT_WORDBREAK | DT_CENTER | DT_NOCLIP);
                    CRect lengthBand(ox + prevX, oy + kind.lengthTop, ox + x, oy + kind.lengthBottom);
                    lengthBand.NormalizeRect();
                    dc.DrawText(CLocale::FormatText("%.2fm", length), lengthBand, DT_WORDBREAK | DT_CENTER | DT_NOCLIP);
                }
            }
            prevX = x;
            prevBin = b;
        }
    }
    // Lines of both kinds at one bin: one full-height line in a third colour.
    dc.SelectPen(GdiPen{PS_SOLID, 1, 0x8080FF});
    for (int i = 0; i < m_LineCounts[0]; ++i) {
        if (!coincident[0][size_t(i)]) continue;
        const int x = SaturatingTrunc(float(m_LineBins[0][size_t(i)]) * e);
        dc.MoveTo(ox + x, oy + top);
        dc.LineTo(ox + x, oy + 1 - bottom);
    }
    dc.SelectPen(oldPen);
}

CRect CSpectrum::MouseLineRect(float scale) const {
    if (!m_PlotRect.PtInRect(m_MousePoint)) return CRect();
    const int w = std::max(1, MakeLineStylePen(LineStyleTable[kMouseLineStyle], scale).width);
    // Allows the pen's width on every side, and one pixel more at the right because a rectangle
    // does not include that edge: x = 100 and w = 1 cover pixels 99..101.
    return CRect(m_MousePoint.x - w, m_PlotRect.top - w, m_MousePoint.x + w + 1, m_PlotRect.bottom + w);
}

void CSpectrum::Paint(CDC& dc) {
    const bool grey = m_pRecord && !m_pRecord->m_bOverview && (m_pRecord->m_RecordNo % 2) == 1;
    // A paint of a part of the window (a mouse move) leaves a panel outside it alone.
    if (!m_Readout.m_Rect.IsRectEmpty() && dc.RectVisible(m_Readout.m_Rect)) {
        m_Readout.Render(&dc, grey);
        const QImage& panel = m_Readout.m_Bitmap;
        dc.BitBlt(m_Readout.m_Rect.left, m_Readout.m_Rect.top, panel.width(), panel.height(), panel, 0, 0);
    }
    // Copies the cached plot without drawing the spectrum, so RenderToBitmap must have run since
    // the last change of layout or curves.
    dc.BitBlt(m_DrawRect.left, m_DrawRect.top, m_DrawRect.Width(), m_DrawRect.Height(), m_Bitmap, 0, 0);
    // The line goes over the copy and never into m_Bitmap, so after a mouse move copying the
    // cached plot again is enough to wipe the old line.
    if (!dc.IsPrinting() && m_PlotRect.PtInRect(m_MousePoint)) {
        const GdiPen old = dc.SelectPen(LineStylePen(kMouseLineStyle, dc));
        dc.MoveTo(m_MousePoint.x, m_PlotRect.top);
        dc.LineTo(m_MousePoint.x, m_PlotRect.bottom);
        dc.SelectPen(old);
    }
}
