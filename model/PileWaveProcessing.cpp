// Editing and filtering of a record's edited curves: shifts with undo queues, offsets,
// inversion, time zoom, Butterworth filters with peak realignment, integration and
// differentiation, rotation about a pivot, baseline levelling and the amplitude maximum.
//
// The arithmetic is float32 in the order the formulas are written: each named value is
// rounded to float where it is stored, so that results match sample for sample.
#include "model/PileWave.h"

#include "model/TimeZoom.h"
#include "platform/NumericCast.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

PileWaveHost* g_host = nullptr;

// The edited curve c (0 V1, 1 V2), or null when c is no curve or the array is not present.
float* EditedCurve(CPileWave& w, int c) {
    std::vector<float>* v = c == 0 ? &w.m_pV1 : c == 1 ? &w.m_pV2 : nullptr;
    if (v == nullptr || w.m_nSamples <= 0 || v->size() != std::size_t(w.m_nSamples)) return nullptr;
    return v->data();
}

// The new rendering after an edit (without a context the caller's view renders the
// record again at its next paint).
int Rerender(CPileWave& w, CDC* dc) { return dc ? w.RenderWave(*dc, 0) : 1; }

// The new layout after a time zoom.
void Relayout(CPileWave& w, int left, int top, int right, int bottom) { w.LayoutWave(left, top, right, bottom); }

// The pre-warped K = tan(pi fc dt / 1e6) of the high-pass, argument and result float32.
float HighPassK(int fc, float dt) {
    const float arg = float(3.14159274 * fc * dt / 1000000.0);
    return float(std::tan(double(arg)));
}

// The high-pass recursion is stable only for a positive finite K, i.e. below half the
// sampling rate; at or above it the output grows without bound.
bool HighPassIsStable(int fc, float dt) {
    if (fc <= 0) return true;
    if (!(double(fc) * double(dt) < 500000.0)) return false;
    const float k = HighPassK(fc, dt);
    return k > 0.0f && std::isfinite(k);
}

}  // namespace

PileWaveHost* GetPileWaveHost() { return g_host; }
void SetPileWaveHost(PileWaveHost* host) { g_host = host; }

int CPileWave::ShiftSamples(int curve, int mode, int count, CDC* dc) {
    const int n = m_nSamples;
    const int k = count;
    float* x = EditedCurve(*this, curve);
    if (x == nullptr || (mode != 1 && mode != 3) || k < 0 || k > n) return 0;
    std::deque<float>& left = m_LeftUndo[std::size_t(curve)];
    std::deque<float>& right = m_RightUndo[std::size_t(curve)];
    if (mode == 1) {
        for (int i = 0; i < k; ++i) left.push_back(x[i]);
        for (int i = 0; i < n; ++i) x[i] = i + k < n ? x[i + k] : x[n - 1];
        for (int i = n - k; i < n && !right.empty(); ++i) {
            x[i] = right.back();
            right.pop_back();
        }
        if (m_Head != 0) m_Head = std::max(m_Head - k, 0);
        if (m_GainStart != 0) m_GainStart = std::max(m_GainStart - k, 0);
        if (m_End != 1) {
            m_End -= k;
            if (m_End <= m_HeadCopy) m_HeadCopy += 1;
            ClampEndIntoPile();
        }
    } else {
        for (int i = n - 1; i >= n - k; --i) right.push_back(x[i]);
        for (int i = n - 1; i >= 0; --i) x[i] = i - k >= 0 ? x[i - k] : x[0];
        for (int i = k - 1; i >= 0 && !left.empty(); --i) {
            x[i] = left.back();
            left.pop_back();
        }
        if (m_Head != 0) m_Head = std::min(m_Head + k, n - 2);
        if (m_GainStart != 0) m_GainStart = std::min(m_GainStart + k, n - 2);
        if (m_End != 1) m_End = std::min(m_End + k, n - 1);
    }
    UpdateDisplayCurves();
    return Rerender(*this, dc);
}

int CPileWave::OffsetCurve(float fraction, CDC* dc, int curve, int mode) {
    if (mode != 2 && mode != 4) return 0;
    float* x = EditedCurve(*this, curve);
    if (x == nullptr) return 0;
    float delta = fraction * GetMaxAmplitude();
    if (mode == 4) delta = -delta;
    for (int i = 0; i < m_nSamples; ++i) x[i] = x[i] + delta;
    UpdateDisplayCurves();
    return Rerender(*this, dc);
}

int CPileWave::InvertCurve(int curve, CDC* dc) {
    float* x = EditedCurve(*this, curve);
    if (x == nullptr) return 0;
    for (int i = 0; i < m_nSamples; ++i) x[i] = 0.0f - x[i];
    UpdateDisplayCurves();
    return Rerender(*this, dc);
}

int CPileWave::SetTimeZoom(float zoom) {
    if (m_nSamples <= 256) return 1;
    if (!(zoom >= 1.0f)) return -1;  // also refuses NaN
    m_TimeZoom = std::min(zoom, TimeZoomLimit(m_nSamples));
    return SaturatingTrunc(m_TimeZoom);
}

int CPileWave::ZoomTime(bool zoomIn, float factor, CDC* dc) {
    if (m_nSamples <= 256) return 1;
    float f = factor;
    if (!(f >= 1.0f)) return -1;
    const float limit = TimeZoomLimit(m_nSamples);
    const CRect& v = m_ViewRect;
    const float width = float(v.Width());
    if (zoomIn) {
        if (std::fabs(limit - m_TimeZoom) < 0.1f || limit < m_TimeZoom) return SaturatingTrunc(m_TimeZoom);
        m_TimeZoom = std::min(m_TimeZoom * f, limit);
        Relayout(*this, v.left, v.top, SaturatingTrunc(float(v.right) + width * (f - 1.0f)), v.bottom);
    } else {
        if (m_TimeZoom < f) f = m_TimeZoom;
        m_TimeZoom = m_TimeZoom / f;
        Relayout(*this, v.left, v.top, SaturatingTrunc(float(v.right) - width / f), v.bottom);
    }
    Rerender(*this, dc);
    return SaturatingTrunc(m_TimeZoom);
}

int CPileWave::SetHighPassCutoff(int cutoff) {
    if (cutoff > 49999 || cutoff < 0) return 0;
    // A cut-off at or above half the sampling rate would fill the curves with infinities.
    if (!HighPassIsStable(cutoff, m_Dt)) return 0;
    m_HighPass = cutoff;
    ApplyDigitalFilter(0, false);
    ApplyDigitalFilter(1, false);
    UpdateDisplayCurves();
    return 1;
}

int CPileWave::SetLowPassCutoff(int cutoff) {
    if (cutoff > 49999 || cutoff < 0) return 0;
    m_LowPass = cutoff;
    ApplyDigitalFilter(0, true);
    ApplyDigitalFilter(1, true);
    UpdateDisplayCurves();
    return 1;
}

void CPileWave::ApplyDigitalFilter(int curve, bool lowPass) {
    float* x = EditedCurve(*this, curve);
    const int n = m_nSamples;
    // The sample interval is a divisor of the sampling rate.
    if (x == nullptr || !(m_Dt > 0.0f) || !std::isfinite(m_Dt)) return;
    const int fcUsed = lowPass ? std::max(m_LowPass, 1) : m_HighPass;
    if (fcUsed < 0 || fcUsed > 50000) return;
    // A high-pass of 0 Hz passes the signal: running it would only add rounding noise.
    if (!lowPass && (fcUsed == 0 || !HighPassIsStable(fcUsed, m_Dt))) return;

    // Main peak of the first 255/1024 of the record, before filtering.
    const int peakEnd = int(std::int64_t(n) * 255 / 1024);
    int p = 0;
    float best = std::fabs(x[0]);
    for (int i = 1; i < peakEnd; ++i) {
        if (std::fabs(x[i]) > best) {
            best = std::fabs(x[i]);
            p = i;
        }
    }

    if (lowPass && m_LowPass < 1) m_LowPass = 1;

    // Padding: half a record of the first sample before, zeros after, so that the filter's
    // start-up transient falls outside the copied window.
    const std::size_t m = std::size_t(n) * 2;
    const int half = n / 2;
    std::vector<float> padded(m, 0.0f), out(m, 0.0f);
    for (int i = 0; i < half; ++i) padded[std::size_t(i)] = x[0];
    std::copy(x, x + n, padded.begin() + half);
    if (lowPass)
        ButterworthLowPass(padded.data(), out.data(), int(m), m_Dt, m_LowPass);
    else
        ButterworthHighPass(padded.data(), out.data(), int(m), m_Dt, m_HighPass);
    std::copy(out.begin() + half, out.begin() + half + n, x);

    // The filtered peak near the old one; the running value starts at sample 0.
    const int lo = std::max(p - 200, 0);
    const int hi = std::min(p + 200, n - 1);
    const bool positive = x[p] >= 0.0f;
    int q = 0;
    float run = x[0];
    for (int i = lo; i < hi; ++i) {
        if (positive ? x[i] > run : x[i] < run) {
            run = x[i];
            q = i;
        }
    }
    RealignPeak(q, p, x, n);
}

void CPileWave::RealignPeak(int q, int p, float* x, int n) {
    const int d = q - p;
    if (d == 0 || std::abs(d) > 200 || n <= 0) return;
    if (d > 0) {
        const float last = x[n - 1];
        for (int i = 0; i < n - d; ++i) x[i] = x[i + d];
        for (int i = std::max(n - d, 0); i < n; ++i) x[i] = last;
    } else {
        const int e = -d;
        const float first = x[0];
        for (int i = n - 1; i >= e; --i) x[i] = x[i - e];
        for (int i = 0; i < std::min(e, n); ++i) x[i] = first;
    }
}

// The filters are the formulas transcribed with their stated types: the named values (fs, a0,
// K and the coefficients) are float32 where they are stored, the constants that are given
// to double precision are doubles, and nothing is rearranged.
void CPileWave::ButterworthLowPass(const float* x, float* y, int m, float dt, int fc) {
    if (unsigned(fc) > 50000u || m < 2) return;
    const double p2 = 9.8696034523548;   // pi squared
    const double r2 = 4.4428827171628;   // sqrt(2) pi
    const double q2 = 19.7392069047096;  // 2 pi squared
    // The coefficients are worked out in double with the 14-digit constants; only g, h
    // and l are rounded to float32 (unlike the high-pass, whose every value is float32).
    const double fs = 1000000.0 / double(dt);
    const double f = fc;
    const double a0 = p2 * f * f + fs * fs + r2 * f * fs;
    const float g = float((2.0 * fs * fs - q2 * f * f) / a0);
    const float h = float((p2 * f * f + fs * fs - r2 * f * fs) / a0);
    const float l = float(p2 * f * f / a0);
    y[0] = x[0];
    y[1] = x[1];
    for (int i = 2; i < m; ++i) y[i] = g * y[i - 1] - h * y[i - 2] + l * (x[i] + 2.0f * x[i - 1] + x[i - 2]);
}

void CPileWave::ButterworthHighPass(const float* x, float* y, int m, float dt, int fc) {
    if (unsigned(fc) > 50000u || m < 2) return;
    const float k = HighPassK(fc, dt);
    const float a0 = float(k * k + 1.41421356 * k + 1);
    const float g = float((2 - 2 * k * k) / a0);
    const float f = float((k * k + 1 - 1.41421356 * k) / a0);
    const float b = 1.0f / a0;
    y[0] = x[0] * b;
    y[1] = (x[1] - 2.0f * x[0]) * b + g * y[0];
    for (int i = 2; i < m; ++i) y[i] = (x[i] - 2.0f * x[i - 1] + x[i - 2]) * b + g * y[i - 1] - f * y[i - 2];
}

int CPileWave::IntegrateOrDifferentiate(int integrate) {
    float* v1 = EditedCurve(*this, 0);
    float* v2 = EditedCurve(*this, 1);
    if (v1 == nullptr || v2 == nullptr) return 0;
    const int n = m_nSamples;
    const float h = m_Dt / 1000000.0f;
    if (integrate == 1) {
        if (m_IntegrationLevel > 0) return 0;
    } else {
        if (m_IntegrationLevel < 0) return 0;
        // The derivative divides by the sample interval, and needs two samples.
        if (!(h > 0.0f) || !std::isfinite(h) || n < 2) return 0;
    }
    std::vector<float> scratch(std::size_t(n), 0.0f);
    for (float* x : {v1, v2}) {
        if (integrate == 1)
            IntegrateCurve(x, scratch.data(), n, h);
        else
            DifferentiateCurve(x, n, scratch.data(), h);
        std::copy(scratch.begin(), scratch.end(), x);
    }
    m_IntegrationLevel += integrate == 1 ? 1 : -1;
    UpdateDisplayCurves();
    return 1;
}

void CPileWave::IntegrateCurve(const float* x, float* out, int n, float h) {
    if (n <= 0) return;
    float s = 0.0f;
    for (int i = 0; i < n; ++i) s = s + x[i];
    const float b = h * s / float(n);
    out[0] = h * x[0];
    for (int i = 1; i < n; ++i) out[i] = out[i - 1] + h * (x[i - 1] + x[i]) / 2.0f - b;
}

void CPileWave::DifferentiateCurve(const float* x, int n, float* out, float h) {
    if (n < 2) return;
    for (int i = 0; i < n - 1; ++i) out[i] = (x[i + 1] - x[i]) / h;
    out[n - 1] = out[n - 2];
}

int CPileWave::SetPivotFromPoint(int x, int y) {
    if (m_Pivot == 1000000) {
        m_Pivot = m_Head;
        return 1;
    }
    const CRect& r = m_PlotRect;
    if (!IsPointInRect(r.left, r.top, r.right, r.bottom, x, y)) return 0;
    const int w = r.Width();
    const int n = m_nSamples;
    if (w <= 0 || n <= 0) return 0;
    const std::int64_t pivot = std::int64_t(x - r.left) * n / w - 1;
    m_Pivot = int(std::clamp<std::int64_t>(pivot, 0, n - 1));
    return 1;
}

int CPileWave::RotateFromPivot(int curve, bool up) {
    if (g_host == nullptr || !g_host->PositionClickMode()) return 0;
    float* x = EditedCurve(*this, curve);
    if (x == nullptr) return 0;
    const int n = m_nSamples;
    if (m_Pivot == 1000000) m_Pivot = m_Head;
    if (m_Pivot >= n || m_Pivot < 0) return 0;
    const float scaled = 0.01f * GetMaxAmplitude();
    const float slope = scaled / float(n - m_Pivot);
    for (int i = m_Pivot; i < n; ++i) {
        const float step = slope * float(i - m_Pivot);
        x[i] = up ? x[i] + step : x[i] - step;
    }
    UpdateDisplayCurves();
    return 1;
}

int CPileWave::LevelBaselineAt(int curve, int x, int y) {
    const CRect& r = m_PlotRect;
    if (!IsPointInRect(r.left, r.top, r.right, r.bottom, x, y)) return 0;
    float* v = EditedCurve(*this, curve);
    const int n = m_nSamples;
    const int w = r.Width();
    if (v == nullptr || w <= 0) return 0;
    const int jPlot = int(std::int64_t(x - r.left) * n / w);
    const int j = SaturatingTrunc(float(jPlot) / m_TimeZoom);
    const int index = j - 1;
    if (float(index) >= float(n) / m_TimeZoom || j == 1 || index < 0 || index >= n) return 0;
    int a = m_LevelAnchor;
    if (index == a) return 0;
    if (index < a || a < 0) a = 0;
    const float value = v[index];
    const float s = value / float(index - a);
    for (int k = a; k <= index; ++k) v[k] = v[k] - s * float(k - a);
    for (int k = index + 1; k < n; ++k) v[k] = v[k] - value;
    UpdateDisplayCurves();
    m_LevelAnchor = index;
    return 1;
}

float CPileWave::GetMaxAmplitude() {
    if (!m_pMaxAmplitude) m_pMaxAmplitude = std::make_shared<float>(-100000.0f);
    float& remembered = *m_pMaxAmplitude;
    if (!(remembered > 0.0f)) {
        float peak = 0.0f;
        const std::size_t count = std::min(m_pV1.size(), m_pV2.size());
        for (std::size_t i = 0; i < count; ++i) {
            peak = std::max(peak, std::fabs(m_pV1[i]));
            peak = std::max(peak, std::fabs(m_pV2[i]));
        }
        remembered = peak;
    }
    return remembered;
}

void CPileWave::ShareMaxAmplitudeWith(CPileWave& other) {
    if (!other.m_pMaxAmplitude) other.m_pMaxAmplitude = std::make_shared<float>(-100000.0f);
    m_pMaxAmplitude = other.m_pMaxAmplitude;
}
