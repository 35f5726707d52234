/*
 * Turns a window of samples into a time or depth scale in two stages: Layout computes tick and
 * label positions, and PaintRuler draws them. Layout first picks a label step from the plot width
 * and resolution through NiceLabelStep and converts it to a spacing in samples. A RulerBuilder
 * then takes the zero mark, a pass to the right and a pass to the left. The passes share two edge
 * records that keep labels apart, so the unit text and the zero label have to be set before them.
 */
#include "model/AxisRulers.h"

#include "platform/CLocale.h"
#include "platform/NumericCast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Number of target spacings (in millimetres) that fit into a width of device pixels.
double Segments(int width, int targetSpacing, int dpiX) {
    // 40 mm at 96 dpi is 40 * 96 / 25.4 = 151.2 pixels, so a plot 756 pixels wide holds about 5
    // segments.
    const double spacing = targetSpacing * dpiX / 25.4;
    if (!(spacing > 0.0)) return 0.0;
    return width / spacing;
}

// Everything the passes of one drawing share: the sample-to-x mapping, the two edge
// records of the label placement and the layout being built.
class RulerBuilder {
public:
    // Needs a visibleCount of at least 2, which both Layout methods check first, because the scale
    // divides by visibleCount - 1. That divisor puts the first visible sample on plotLeft and the
    // last on plotRight.
    RulerBuilder(CDC& dc, const AxisInput& in, int majorTick, int minorTick, int labelGap, RulerLayout& out)
        : m_dc(dc), m_in(in), m_out(out) {
        const int dpiY = dc.DpiY();
        m_px = double(in.plotRight - in.plotLeft) / double(in.visibleCount - 1);
        out.baseline = in.baseline;
        out.majorLength = majorTick * dpiY / 96;
        out.minorLength = minorTick * dpiY / 96;
        // Printed text moves up by a fiftieth of an inch, 12 units at 600 dpi; otherwise by one
        // unit.
        const int adj = dc.IsPrinting() ? dpiY * 4 / 200 : 1;
        out.textTop = in.baseline + labelGap * dpiY / 96 - adj;
        // Starting at the plot's edges lets the passes place labels when the zero is outside the
        // window and StartEdges is not called.
        m_lastRight = in.plotLeft;
        m_lastLeft = in.plotRight;
    }

    double Px() const { return m_px; }
    int XOf(int s) const { return SaturatingTrunc(m_in.plotLeft + std::trunc((double(s) - m_in.firstVisible) * m_px)); }
    int End() const {
        // One past the last visible sample, summed in 64 bits because a large firstVisible could
        // overflow int.
        const std::int64_t end = std::int64_t(m_in.firstVisible) + m_in.visibleCount;
        return int(std::min<std::int64_t>(end, INT32_MAX));
    }
    bool Visible(int s) const { return s >= m_in.firstVisible && s < End(); }

    // Has to run before PlaceLabelRight and UnitEdge, which use the unitLeft set here.
    void Unit(const CString& unit) {
        m_out.unit = unit;
        m_out.unitLeft = m_in.plotRight - m_dc.GetTextExtent(unit).cx;
    }
    int UnitEdge() const { return m_out.unitLeft; }

    void Major(int x) { m_out.ticks.push_back({x, true}); }
    void Minor(int x) {
        // The minor tick loops run through whole intervals, even those cut by the window, and rely
        // on this clipping.
        if (m_in.plotLeft < x && x < m_in.plotRight) m_out.ticks.push_back({x, false});
    }

    RulerLabel Measure(const CString& text, int x) const {
        const int half = m_dc.GetTextExtent(text).cx / 2;
        return RulerLabel{text, SaturatingInt(std::int64_t(x) - half), SaturatingInt(std::int64_t(x) + half)};
    }
    void Add(const RulerLabel& label) { m_out.labels.push_back(label); }

    // The zero label starts both edge records, drawn or not.
    void StartEdges(const RulerLabel& zero) {
        m_lastRight = zero.right;
        m_lastLeft = zero.left;
    }

    // A rejected label leaves the record unchanged, so the next one is compared with the last
    // label that was accepted.
    void PlaceLabelRight(const RulerLabel& label) {
        if (label.left <= m_lastRight) return;          // overlaps the previous label
        if (label.right >= m_out.unitLeft) return;      // would run into the unit text
        Add(label);
        m_lastRight = label.right;
    }

    void PlaceLabelLeft(const RulerLabel& label) {
        if (label.right >= m_lastLeft) return;
        if (label.left <= m_in.plotLeft) return;        // would pass the plot's left edge
        Add(label);
        m_lastLeft = label.left;
    }

    // The minor ticks of the interval that ends at s (rightward passes).
    void MinorsBefore(int s, float step, int subdivisions) {
        // Starts at the previous major tick and adds equal shares: a step of 100 samples at 1.5
        // pixels each with 5 subdivisions gives offsets 30, 60, 90 and 120. A fifth share would
        // land on the major tick at s.
        double xp = SaturatingTrunc(double(s - step - m_in.firstVisible) * m_px + m_in.plotLeft);
        for (int i = 1; i < subdivisions; ++i) {
            xp = SaturatingTrunc(xp + double(step / subdivisions) * m_px);
            Minor(int(xp));
        }
    }

    // The minor ticks of the interval that starts at s and runs right (leftward passes).
    void MinorsAfter(int s, float step, int subdivisions) {
        // Starts one step right of s and walks back towards it, so no tick is added at either end.
        double xp = SaturatingTrunc(double(s + step - m_in.firstVisible) * m_px + m_in.plotLeft);
        for (int i = 1; i < subdivisions; ++i) {
            xp = SaturatingTrunc(xp - double(step / subdivisions) * m_px);
            Minor(int(xp));
        }
    }

    // A pass may take at most this many steps: one per visible sample and a little
    // more, so that a step of less than one sample cannot run for ever.
    int MaxSteps() const { return m_in.visibleCount + 2; }

private:
    CDC& m_dc;
    const AxisInput& m_in;
    RulerLayout& m_out;
    double m_px = 0.0;
    int m_lastRight = 0;
    int m_lastLeft = 0;
};

CString Label(float value) { return CLocale::FormatText("%.0f", double(value)); }

bool UsableStep(float step) { return std::isfinite(step) && step > 0.0f; }

}  // namespace

// Rounds to one leading digit: 234 lies between 200 and 300, and the distances 34 and 66 choose
// 200. A value below 10 is scaled first: 3.7 becomes 37 with m = 10, rounds to 40 and returns 4.
int NiceLabelStep(float f, int maxScalings, bool depthRightHalf) {
    if (!std::isfinite(f) || f < 0.0f) return 0;
    double m = 1.0;
    int scalings = 0;
    while (f < 10.0f && scalings < maxScalings) {
        f *= 10.0f;
        m *= 10.0;
        ++scalings;
    }
    if (!std::isfinite(f)) return 0;
    // The 20 has to match the limit that ComputeRightStep passes. With f = 1 and m = 10 the lower
    // candidate 1 is chosen, 1 / 10 truncates to 0, and the step becomes 1.
    if (depthRightHalf && scalings == 20) {
        m = 10.0;
        f = 1.0f;
    }
    const double g = std::trunc(double(f));
    double h = 1.0;
    while (h * 10.0 <= g) h *= 10.0;
    const double lower = std::trunc(g / h) * h;
    const double upper = lower + h;
    const double toUpper = std::trunc(std::fabs(upper - double(f)));
    const double toLower = std::trunc(std::fabs(double(f) - lower));
    // Ties go up, so 25 gives 30. A distance of more than a million from the lower value also goes
    // up: 23000000 gives 30000000.
    const double choice = (toUpper <= toLower || toLower > 1000000.0) ? upper : lower;
    const int step = SaturatingTrunc(choice / m);
    // Labels print without decimals, so a step under one unit becomes 1: 0.3 scales to 30, and 30
    // / 100 truncates to 0.
    return step == 0 ? 1 : step;
}

// ---- TimeAxis ----

TimeAxis::TimeAxis(const AxisInput& in) : m_In(in) {}

void TimeAxis::ChooseUnit() {
    // From microseconds every time, so that a ruler laid out twice reads the same.
    m_Unit = "us";
    m_UsPerUnit = 1;
    // Time of the window's right end counted from sample 0: 2048 samples at 10 us end at 20480 us,
    // which one division turns into 20.48 ms.
    float x = float(std::int64_t(m_In.firstVisible) + m_In.visibleCount) * m_In.dt;
    while (x >= 1000.0f) {
        x = x / 1000.0f;
        if (m_Unit == "us") m_Unit = "ms";
        else if (m_Unit == "ms") m_Unit = "s";
        else break;
        // Once the unit is s the break leaves the loop before this line, so the factor stops at
        // 1000000.
        m_UsPerUnit *= 1000;
    }
}

// Needs the m_UsPerUnit that ChooseUnit sets. The early returns leave m_LabelStep and m_Step as
// they were.
void TimeAxis::ComputeTickStep(int dpiX) {
    m_Decimal = 0;
    const double segments = Segments(m_In.plotRight - m_In.plotLeft, m_TargetSpacing, dpiX);
    // A plot without width or a record without a sample interval has no scale.
    if (!(segments > 0.0) || !(m_In.dt > 0.0f) || m_UsPerUnit <= 0) return;
    const float span = m_In.dt * float(m_In.visibleCount) / float(m_UsPerUnit);
    const int labelStep = NiceLabelStep(float(span / segments), 20, false);
    if (labelStep <= 0) return;
    m_LabelStep = labelStep;
    // Converts the step back to samples: 2 ms at 10 us per sample is 1000 * 2 / 10 = 200.
    m_Step = float(m_UsPerUnit) * float(m_LabelStep) / m_In.dt;
}

RulerLayout TimeAxis::Layout(CDC& dc) {
    RulerLayout out;
    // px divides by count - 1: a window of fewer than two samples has no ruler.
    if (m_In.visibleCount < 2) return out;
    ChooseUnit();
    ComputeTickStep(dc.DpiX());
    RulerBuilder b(dc, m_In, m_MajorTick, m_MinorTick, m_LabelGap, out);
    b.Unit(m_Unit);

    const int zero = m_In.zeroSample;
    const int first = m_In.firstVisible;
    if (b.Visible(zero)) {
        const int x = b.XOf(zero);
        b.Major(x);
        const RulerLabel label = b.Measure("0", x);
        b.Add(label);
        b.StartEdges(label);
    }
    if (!UsableStep(m_Step)) return out;

    if (zero < b.End()) {
        float value = 0.0f;
        // Steps count from the zero, so those left of the window use up part of the 50 and only
        // advance the value.
        for (int k = 1; k <= 50; ++k) {
            const int s = SaturatingTrunc(double(zero) + double(k) * double(m_Step));
            value += float(m_LabelStep);
            if (s >= first) {
                const int x = b.XOf(s);
                // The step that reaches End gets no major tick, but it still runs so that the
                // interval cut by the right edge receives its minor ticks.
                if (s < b.End()) b.Major(x);
                b.PlaceLabelRight(b.Measure(Label(value), x));
                b.MinorsBefore(s, m_Step, m_Subdivisions);
            }
            if (s >= b.End()) break;
        }
    }

    if (zero > first) {
        int s = zero;
        float value = 0.0f;
        for (int i = 0; i < b.MaxSteps(); ++i) {
            // Each position is truncated before the next subtraction: from 1000 with a step of
            // 33.3 the positions are 966, 932 and 898.
            s = SaturatingTrunc(double(s) - double(m_Step));
            value -= float(m_LabelStep);
            if (s <= b.End()) {
                const int x = b.XOf(s);
                if (first < s && s < b.End()) b.Major(x);
                b.PlaceLabelLeft(b.Measure(Label(value), x));
                b.MinorsAfter(s, m_Step, m_Subdivisions);
            }
            if (s <= first) break;
        }
    }
    return out;
}

void TimeAxis::Draw(CDC& dc) { PaintRuler(dc, Layout(dc)); }

// ---- DepthAxis ----

DepthAxis::DepthAxis(const AxisInput& in, int leftSpeed, int rightSpeed)
    : m_In(in), m_LeftSpeed(leftSpeed), m_RightSpeed(rightSpeed) {}

// Depth is half of speed times time: 1000 samples of 10 us at 4000 m/s span 20 m. With 5 segments
// the label step is 4 m, which takes 2 * 4 * 1000000 / 4000 = 2000 us, or 200 samples.
void DepthAxis::ComputeRightStep(int dpiX) {
    m_Decimal = 0;
    const std::int64_t samples = std::int64_t(m_In.firstVisible) + m_In.visibleCount - m_In.secondSample;
    // Nothing to scale without a speed, a sample interval or samples on this side
    // (the step and label step keep their previous values).
    if (m_RightSpeed <= 0 || !(m_In.dt > 0.0f) || samples <= 0 || m_In.visibleCount <= 0) return;
    // When the second zero lies left of the window, width and span grow together, so the metres
    // per segment stay nearly the same.
    const int width = SaturatingTrunc(double(m_In.plotRight - m_In.plotLeft) * samples / m_In.visibleCount);
    const double segments = Segments(width, m_TargetSpacing, dpiX);
    if (!(segments > 0.0)) return;
    const float span = float(m_RightSpeed) * m_In.dt * float(samples) / 2000000.0f;
    const int labelStep = NiceLabelStep(float(span / segments), 20, true);
    if (labelStep <= 0) return;
    m_RightLabelStep = labelStep;
    int us = SaturatingTrunc(2.0 * m_RightLabelStep * 1000000.0 / m_RightSpeed);
    us = us == INT32_MIN ? 1000 : std::abs(us);  // an overflowed time reads as 1000 us
    m_RightStep = float(us) / m_In.dt;
}

// Same calculation for the samples from the window's left edge to zeroSample. If there are none,
// the old steps remain and Layout skips the left pass.
void DepthAxis::ComputeLeftStep(int dpiX) {
    m_Decimal = 0;
    const std::int64_t samples = std::int64_t(m_In.zeroSample) - m_In.firstVisible;
    if (m_LeftSpeed <= 0 || !(m_In.dt > 0.0f) || samples <= 0 || m_In.visibleCount <= 0) return;
    const int width = SaturatingTrunc(double(m_In.plotRight - m_In.plotLeft) * samples / m_In.visibleCount);
    const double segments = Segments(width, m_TargetSpacing, dpiX);
    if (!(segments > 0.0)) return;
    const float span = float(m_LeftSpeed) * m_In.dt * float(samples) / 2000000.0f;
    const int labelStep = NiceLabelStep(float(span / segments), 21, false);
    if (labelStep <= 0) return;
    m_LeftLabelStep = labelStep;
    const int us = SaturatingTrunc(2.0 * m_LeftLabelStep * 1000000.0 / m_LeftSpeed);
    m_LeftStep = float(us) / m_In.dt;
}

RulerLayout DepthAxis::Layout(CDC& dc) {
    RulerLayout out;
    if (m_In.visibleCount < 2) return out;
    m_Unit = "m";
    ComputeRightStep(dc.DpiX());
    ComputeLeftStep(dc.DpiX());
    RulerBuilder b(dc, m_In, m_MajorTick, m_MinorTick, m_LabelGap, out);
    b.Unit(m_Unit);

    const int zero = m_In.zeroSample;
    const int zero2 = m_In.secondSample;
    const int first = m_In.firstVisible;
    bool zeroTick = false;
    if (b.Visible(zero2)) {
        const int x = b.XOf(zero2);
        b.Major(x);
        const RulerLabel label = b.Measure("0", x);
        // Near the unit text the 0 is left out, yet its tick stays and StartEdges still reserves
        // its space.
        if (label.right < b.UnitEdge()) b.Add(label);
        b.StartEdges(label);
        zeroTick = true;
    }

    // A speed with no usable step (none, or so fast that a metre is under a sample)
    // leaves that half without labels.
    if (zero2 < b.End() && m_RightSpeed > 0 && UsableStep(m_RightStep)) {
        float value = 0.0f;
        bool firstLabelled = true;
        for (int k = 1; k <= b.MaxSteps(); ++k) {
            const int s = SaturatingTrunc(double(zero2) + double(k) * double(m_RightStep));
            value += float(m_RightLabelStep);
            if (s >= first) {
                const int x = b.XOf(s);
                if (s < b.End()) b.Major(x);
                b.PlaceLabelRight(b.Measure(Label(value), x));
                // With the second zero at 100, a step of 50 and 5 subdivisions, the ticks fall on
                // samples 140, 130, 120 and 110; j = 5 gives 100 and ends the loop.
                if (firstLabelled && zeroTick) {
                    // Laid back from s so that no minor tick falls left of the zero.
                    for (int j = 1; j <= m_Subdivisions; ++j) {
                        const int pos = SaturatingTrunc(float(s) - float(j) * m_RightStep / float(m_Subdivisions));
                        if (pos <= zero2) break;
                        b.Minor(b.XOf(pos));
                    }
                } else {
                    b.MinorsBefore(s, m_RightStep, m_Subdivisions);
                }
                firstLabelled = false;
            }
            if (s >= b.End()) break;
        }
    }

    if (zero > first && m_LeftSpeed > 0 && UsableStep(m_LeftStep)) {
        // Starts at j = 0 to offer the zero label here too. If the mark above was set at the same
        // sample, its edge record rejects this second 0.
        for (int j = 0; j <= b.MaxSteps(); ++j) {
            const int s = SaturatingTrunc(double(zero) - double(j) * double(m_LeftStep));
            // A plain product would give negative zero for j = 0, which %.0f prints as -0.
            const float value = j == 0 ? 0.0f : -float(j) * float(m_LeftLabelStep);
            if (s <= b.End()) {
                const int x = b.XOf(s);
                if (first < s && s < b.End()) b.Major(x);
                b.PlaceLabelLeft(b.Measure(Label(value), x));
                // The interval to the right of the zero belongs to the right pass.
                if (s != zero) b.MinorsAfter(s, m_LeftStep, m_Subdivisions);
            }
            if (s <= first) break;
        }
    }
    return out;
}

void DepthAxis::Draw(CDC& dc) { PaintRuler(dc, Layout(dc)); }

void PaintRuler(CDC& dc, const RulerLayout& layout) {
    // Layout returns an empty unit for fewer than two visible samples, and then nothing is drawn.
    if (layout.unit.isEmpty()) return;
    for (const RulerTick& t : layout.ticks) {
        dc.MoveTo(t.x, layout.baseline);
        dc.LineTo(t.x, layout.baseline + (t.major ? layout.majorLength : layout.minorLength));
    }
    // The stored positions are top left corners, so the text needs this alignment; the caller's
    // own is restored at the end.
    const unsigned oldAlign = dc.SetTextAlign(TA_LEFT | TA_TOP);
    for (const RulerLabel& l : layout.labels) dc.TextOut(l.left, layout.textTop, l.text);
    dc.TextOut(layout.unitLeft, layout.textTop, layout.unit);
    dc.SetTextAlign(oldAlign);
}
